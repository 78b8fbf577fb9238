// How the program's windows look in the real program, checked on screenshots: the
// empty viewer's rulers, the page buttons on page 1 (First and Back dimmed), the
// animation button's caption, the status line of a small difference, the fit-height
// button's tip, the compare dialog's file types, and the splash with its whole title
// under a window manager.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

class LooksE2e : public e2e::ProgramWindowsE2e {
protected:
    void TearDown() override
    {
        if (mWindowManager.state() != QProcess::NotRunning)
            e2e::stopProcessGroup(mWindowManager);
        e2e::ProgramWindowsE2e::TearDown();
    }

    // The viewer start-up opens while no documents are loaded: visible and untitled.
    std::optional<e2e::Window> untitledViewer()
    {
        std::optional<e2e::Window> found;
        waitUntil([&] {
            const e2e::ToolResult untitled = xdotool({"search", "--onlyvisible", "--name", "^$"});
            for (const QByteArray &id : untitled.out.split('\n'))
                if (const auto w = refreshed(e2e::Window{QString::fromLatin1(id.trimmed()), {}});
                    w && !id.trimmed().isEmpty() && w->rect.width() > 300 && w->rect.width() < 1280)
                    found = w;
            return found.has_value();
        });
        return found;
    }

    // Three Letter pages; the second document adds a block of 10 x 10 pt to each, so
    // every pair differs by a small share (100 of 484704 pixels).
    void writeDocuments()
    {
        std::vector<PdfFixture::Page> a(3), b(3);
        for (int i = 0; i < 3; ++i) {
            a[i].texts.push_back({"Helvetica", 24, 72, 700, "Page " + std::to_string(i + 1)});
            b[i] = a[i];
            b[i].rects.push_back({PdfRect(300, 400, 310, 390)});
        }
        PdfFixture::writeFixture(scratchPath("a.pdf"), a);
        PdfFixture::writeFixture(scratchPath("b.pdf"), b);
    }

    // openbox on the run's display, so windows get title bars.
    bool startWindowManager()
    {
        e2e::detachFromRunner(mWindowManager);
        QProcessEnvironment env = clientEnvironment();
        env.insert("HOME", scratchPath("wm-home"));
        QDir().mkpath(scratchPath("wm-home"));
        mWindowManager.setProcessEnvironment(env);
        mWindowManager.start("openbox", {"--sm-disable"});
        if (!mWindowManager.waitForStarted(5000))
            return false;
        // Running once it has announced itself on the root window.
        return waitUntil([&] {
            return e2e::runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, clientEnvironment())
                .out.contains("window id");
        });
    }

    // Dark ink (an enabled icon's or caption's black) in an area.
    static qint64 ink(const QImage &shot, const QRect &area)
    {
        return e2e::countPixels(shot, area, [](QRgb c) { return qGray(c) < 100; });
    }

private:
    QProcess mWindowManager;
};

TEST_F(LooksE2e, AnEmptyViewerShowsItsRulersWithMarks)
{
    ASSERT_TRUE(startProgram({}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = untitledViewer();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {1000, 0}));
    ASSERT_TRUE(moveWindow(*viewer, {0, 0}));
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer);
    const int bar = menuBarHeight(*control);
    // The rulers run along the picture view's top and left edges, 20 pixels thick.
    const QRect top(62, bar + 45, 840, 20), left(42, bar + 67, 20, 580);
    const QImage shot = waitForPicture(*viewer, "empty-viewer", [&](const QImage &s) {
        return ink(s, top) > 300 && ink(s, left) > 200;
    });
    ASSERT_FALSE(shot.isNull()) << "no ticks and figures in the rulers";
}

TEST_F(LooksE2e, PageOneDimsFirstAndBackAndTheViewerReadsWell)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {923, 0}));
    ASSERT_TRUE(moveWindow(*viewer, {0, 0}));
    ASSERT_TRUE(atFormSize(*viewer));
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);
    const int bar = menuBarHeight(*control);

    // The status line: one blank either side of the dash, and a small share in a grey
    // dark enough to read (the darkest ink no lighter than #626262).
    QString text;
    ASSERT_TRUE(waitForViewerStatus(*viewer, "(100 pixels)", text)) << qPrintable(text);
    EXPECT_TRUE(text.startsWith("Page 1 - 0.0")) << qPrintable(text);
    EXPECT_FALSE(text.contains("  ")) << qPrintable(text);
    // One click on the line, left of its centred text, takes the selection away.
    ASSERT_TRUE(click(*viewer, {130, bar + 13}));
    const QRect status(120, bar + 4, 700, 18);
    // The status line's darkest ink, and its tinted pixels (a selection's highlight or a
    // coloured share).
    const auto statusLook = [&](const QImage &shot) {
        int darkest = 255;
        qint64 tinted = 0;
        for (int y = status.top(); y <= status.bottom(); ++y)
            for (int x = status.left(); x <= status.right(); ++x) {
                const QRgb c = shot.pixel(x, y);
                darkest = std::min(darkest, qGray(c));
                tinted += std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 12;
            }
        return std::pair{darkest, tinted};
    };
    // The animation button's caption: the rows its ink spans (bottom -1 without ink).
    const QRect animate(656, bar + 721, 99, 24);
    const auto captionRows = [&](const QImage &shot) {
        const QImage button = shot.copy(animate);
        int inkTop = button.height(), inkBottom = -1;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 26; x < button.width() - 18; ++x)
                if (qGray(button.pixel(x, y)) < 110) {
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                }
        return std::pair{inkTop, inkBottom};
    };
    // A page selector (its top left in the picture) on page 1 of 3: First and Back
    // dimmed, Forward and Last live.
    const auto buttonInk = [](const QImage &shot, QPoint at, int left) {
        return ink(shot, QRect(at + QPoint(left + 3, 4), QSize(19, 19)));
    };
    const auto onPageOne = [&](const QImage &shot, QPoint at) {
        const qint64 first = buttonInk(shot, at, 1), back = buttonInk(shot, at, 27);
        const qint64 forward = buttonInk(shot, at, 117), last = buttonInk(shot, at, 143);
        return forward > 15 && last > 15 && first * 4 < last && back * 4 < forward;
    };
    const QPoint viewerSelector(248, bar + 683), controlSelector(94, 217);
    // The selection goes with the next paint, under load a late one: the whole look is
    // waited for, the status line's light ground included (an unpainted window is black).
    const QImage viewerShot = waitForPicture(*viewer, "viewer-page-1", [&](const QImage &shot) {
        const auto [darkest, tinted] = statusLook(shot);
        return e2e::countPixels(shot, status, [](QRgb c) { return qGray(c) > 200; }) > status.width() * status.height() / 2 &&
               darkest <= 0x62 && tinted == 0 && captionRows(shot).second >= 0 && onPageOne(shot, viewerSelector);
    });
    ASSERT_FALSE(viewerShot.isNull());
    const auto [darkest, tinted] = statusLook(viewerShot);
    EXPECT_LE(darkest, 0x62) << "status line too faint";
    EXPECT_EQ(tinted, 0) << "the small share's grey is neutral";

    // The animation button's caption: as much room above its ink as below.
    const QImage button = viewerShot.copy(animate);
    const auto [inkTop, inkBottom] = captionRows(viewerShot);
    ASSERT_GE(inkBottom, 0) << "no caption";
    EXPECT_LE(std::abs(inkTop - (button.height() - 1 - inkBottom)), 3) << "caption at " << inkTop << ".." << inkBottom;

    // Page 1 of 3: First and Back are disabled and look it, Forward and Last are live;
    // the same in the control window's selector and in the viewer's.
    const QImage controlWindow = waitForPicture(*control, "control-page-1", [&](const QImage &shot) {
        return shot.height() >= kControlContentHeight &&
               onPageOne(shot.copy(0, bar, shot.width(), kControlContentHeight), controlSelector);
    });
    ASSERT_FALSE(controlWindow.isNull());
    const QImage controlShot = controlWindow.copy(0, bar, controlWindow.width(), kControlContentHeight);
    struct Selector {
        const char *name;
        const QImage &shot;
        QPoint at;  // the selector's top left in the picture
    };
    for (const Selector &s : {Selector{"control", controlShot, controlSelector}, Selector{"viewer", viewerShot, viewerSelector}}) {
        SCOPED_TRACE(s.name);
        const qint64 first = buttonInk(s.shot, s.at, 1), back = buttonInk(s.shot, s.at, 27);
        const qint64 forward = buttonInk(s.shot, s.at, 117), last = buttonInk(s.shot, s.at, 143);
        EXPECT_GT(forward, 15);
        EXPECT_GT(last, 15);
        EXPECT_LT(first * 4, last) << "First looks live";
        EXPECT_LT(back * 4, forward) << "Back looks live";
    }

    // The fit-height button's tip names it.
    ASSERT_TRUE(xdotool({"mousemove", "--window", viewer->id, "193", QString::number(bar + 697)}).ok);
    // The tip's pale box below the pointer is as wide as "Fit Height" needs, not as
    // the whole control's "Zoom Control".
    const QRect below(viewer->rect.left() + 150, viewer->rect.top() + bar + 700, 200, 50);
    const auto tipBox = [&](const QImage &shot) {
        int boxLeft = shot.width(), boxRight = -1;
        for (int y = below.top(); y <= below.bottom(); ++y)
            for (int x = below.left(); x <= below.right(); ++x)
                if (const QRgb c = shot.pixel(x, y); qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 180 && qBlue(c) < 235) {
                    boxLeft = std::min(boxLeft, x);
                    boxRight = std::max(boxRight, x);
                }
        return std::pair{boxLeft, boxRight};
    };
    // The tip comes after the pointer rests a while: waited for with its text in it.
    const QImage tip = waitForScreen("fit-height-tip", [&](const QImage &shot) {
        const auto [left, right] = tipBox(shot);
        return right >= 0 && ink(shot, QRect(left, below.top(), right - left + 1, below.height())) > 10;
    });
    ASSERT_FALSE(tip.isNull());
    const auto [boxLeft, boxRight] = tipBox(tip);
    ASSERT_GE(boxRight, 0) << "no tip shown";
    const QFontMetrics tipFont(QApplication::font("QTipLabel"));
    const int box = boxRight - boxLeft + 1;
    const int fitHeight = tipFont.horizontalAdvance("Fit Height"), zoomControl = tipFont.horizontalAdvance("Zoom Control");
    EXPECT_LT(std::abs(box - fitHeight), std::abs(box - zoomControl))
        << "box " << box << ", Fit Height " << fitHeight << ", Zoom Control " << zoomControl;
}

// The "Align to Box" pop-up as a user opens it: its separator a bare line (no "-"
// beside it), and a box in the check column only on the chosen row.
TEST_F(LooksE2e, TheBoxPopUpShowsOneMarkAndABareSeparator)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(waitForWindow("a / b @ 100 %", 15000)) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    ASSERT_TRUE(raiseWindow(*control));
    control = refreshed(*control);
    ASSERT_TRUE(control);
    const int bar = menuBarHeight(*control);
    // The first click makes the window the active one (the viewer was).
    ASSERT_TRUE(click(*control, {60, bar + 509 + 10}));
    QThread::msleep(200);
    ASSERT_TRUE(click(*control, {190, bar + 507 + 11}));

    // The menu: its dark frame opens below the button; between the frame's top and
    // bottom lines lie the rows (looked for right of their texts).
    const int left = control->rect.left() + 128, below = control->rect.top() + bar + 507 + 22;
    auto ink = [](QRgb c) { return qGray(c) < 150; };
    auto grey = [](QRgb c) { return qGray(c) < 235; };
    const auto frameLines = [&](const QImage &shot) {
        int top = -1, bottom = -1;
        for (int y = below; y < std::min(shot.height(), below + 300) && bottom < 0; ++y)
            if (ink(shot.pixel(left + 110, y)) && (top < 0 || y > top + 1)) {
                if (top < 0)
                    top = y;
                else
                    bottom = y;
            }
        return std::pair{top, bottom};
    };
    // The separator: a grey line across the menu.
    const auto separatorLine = [&](const QImage &shot, int top, int bottom) {
        for (int y = top + 1; y < bottom; ++y)
            if (e2e::countPixels(shot, QRect(left + 10, y, 100, 1), grey) > 95)
                return y;
        return -1;
    };
    // The menu opens, and paints, in its own time: its frame and separator waited for.
    const QImage shot = waitForScreen("box-pop-up", [&](const QImage &s) {
        const auto [top, bottom] = frameLines(s);
        return top > 0 && bottom > top + 30 && separatorLine(s, top, bottom) > 0;
    });
    ASSERT_FALSE(shot.isNull());
    const auto [top, bottom] = frameLines(shot);
    ASSERT_TRUE(top > 0 && bottom > top + 30) << "the menu did not open";
    const int separator = separatorLine(shot, top, bottom);
    ASSERT_GT(separator, 0) << "no separator line";
    // No "-" (dark ink) on or beside the separator's line.
    EXPECT_EQ(e2e::countPixels(shot, QRect(left + 3, separator - 6, 112, 13), ink), 0);
    // The check column (inside the frame, left of the texts): a box on one row only.
    int marks = 0;
    bool inMark = false;
    for (int y = top + 1; y < bottom; ++y) {
        const bool marked = std::abs(y - separator) > 1 && e2e::countPixels(shot, QRect(left + 3, y, 22, 1), grey) > 0;
        marks += marked && !inMark;
        inMark = marked;
    }
    EXPECT_EQ(marks, 1) << "rows with something in the check column";
}

TEST_F(LooksE2e, TheCompareDialogNamesItsFileTypes)
{
    ASSERT_TRUE(startProgram({}));
    ASSERT_TRUE(waitForControlWindow()) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = untitledViewer();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(raiseWindow(*viewer));
    ASSERT_TRUE(key(*viewer, "ctrl+o"));
    std::optional<e2e::Window> dialog = waitForWindow("Select PDF file 1");
    ASSERT_TRUE(dialog) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*dialog, {0, 0}));
    dialog = refreshed(*dialog);
    ASSERT_TRUE(dialog);
    // "Files of type:" at the bottom left, its pop-up beside it: the text there is as
    // wide as the users' words, not as the types' identities.
    const auto filterText = [](const QImage &shot) {
        const QRect filter(97, shot.height() - 34, 410, 22);
        int textLeft = shot.width(), textRight = -1;
        for (int y = filter.top(); y <= filter.bottom(); ++y)
            for (int x = filter.left(); x <= filter.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 100) {
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
        return std::pair{textLeft, textRight};
    };
    // The dialog paints late under load: its light face and the filter's text waited for.
    const QImage shot = waitForPicture(*dialog, "compare-dialog", [&](const QImage &s) {
        return e2e::countPixels(s, [](QRgb c) { return qGray(c) > 200; }) > s.width() * s.height() / 2 &&
               filterText(s).second >= 0;
    });
    ASSERT_FALSE(shot.isNull());
    const auto [textLeft, textRight] = filterText(shot);
    ASSERT_GE(textRight, 0) << "no filter text";
    const QFontMetrics font(QApplication::font("QComboBox"));
    const int width = textRight - textLeft + 1;
    const int said = font.horizontalAdvance("PDF and Illustrator files (*.pdf *.ai)");
    const int identities = font.horizontalAdvance("application/pdf; application/ai (*.pdf *.ai)");
    EXPECT_LT(std::abs(width - said), std::abs(width - identities))
        << "text " << width << " wide, the words " << said << ", the identities " << identities;
    ASSERT_TRUE(key(*dialog, "Escape"));
}

TEST_F(LooksE2e, TheSplashShowsItsWholeTitle)
{
    if (QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_TEST", ""}}));
    const std::optional<e2e::Window> splash = waitForWindow("Welcome to Quorvel 4", 10000);
    ASSERT_TRUE(splash) << qPrintable(program().output());
    // The window manager's title bar lies above the window; its light title text
    // spans the whole "Welcome to Quorvel 4", not a cut "...".
    const auto titleText = [](const QImage &shot, const QRect &client) {
        const QRect title(client.left() + 24, client.top() - 18, client.width() - 84, 16);
        int textLeft = shot.width(), textRight = -1;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 225) {
                    textLeft = std::min(textLeft, x);
                    textRight = std::max(textRight, x);
                }
        return std::pair{textLeft, textRight};
    };
    // The icon and the version lines.
    const auto iconBlue = [](const QImage &shot, const QRect &client) {
        return e2e::countPixels(shot, QRect(client.topLeft() + QPoint(20, 26), QSize(128, 128)),
                                [](QRgb c) { return qBlue(c) > 120 && qRed(c) < 80; });
    };
    const auto versionInk = [](const QImage &shot, const QRect &client) {
        return ink(shot, QRect(client.topLeft() + QPoint(160, 26), QSize(220, 105)));
    };
    // The manager frames and places the window, and the splash paints, in their own
    // time: the framed, painted splash is waited for where it is now.
    QRect client = splash->rect;
    const QImage shot = waitForScreen("splash", [&](const QImage &s) {
        if (const std::optional<e2e::Window> now = refreshed(*splash))
            client = now->rect;
        const auto [left, right] = titleText(s, client);
        return right - left > 100 && iconBlue(s, client) > 5000 && versionInk(s, client) > 100;
    });
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(splash->rect.size(), QSize(400, 250));
    const auto [textLeft, textRight] = titleText(shot, client);
    EXPECT_GT(textRight - textLeft, 100) << "title text from " << textLeft << " to " << textRight;
    EXPECT_GT(iconBlue(shot, client), 5000);
    EXPECT_GT(versionInk(shot, client), 100);
}

}  // namespace
