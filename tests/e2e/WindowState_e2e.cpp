// What comes back after a restart, and where windows open, under a window manager
// (openbox on the run's display, as on a user's desktop): the control window, the
// viewer, "Document Check" and "Text differences" are where they were and as large
// after three restarts, with the "Px" choice and the text differences shown; windows
// opened for the first time (New View, Document Check, Text differences, the drop pad)
// do not cover each other, and at the first start on a screen with the room the viewer
// opens beside the control window; the page thumbnails go at quit and after a crash.
#include "ChangedBlock.h"
#include "CommentedPair.h"
#include "ProgramWindowsE2e.h"
#include "fixtures/PdfFixtures.h"

#include <QDirIterator>
#include <QThread>

#include <csignal>
#include <iostream>

namespace {

const QString kViewerTitle = QStringLiteral("a / b @ 100 %");
// "Check All Pages" in the control window's content.
const QRect kCheckAllPages(16, 254, 105, 22);
// Document Check's "Mode" pop-up and the heading row of its list.
const QPoint kModeButton(112 + 26, 78 + 9);
const QRect kListHeading(21, 104, 143, 15);

class WindowStateE2e : public e2e::ProgramWindowsE2e {
protected:
    struct Windows {
        std::optional<e2e::Window> control, viewer, check, diffs;
    };

    void SetUp() override
    {
        ProgramWindowsE2e::SetUp();
        if (!HasFatalFailure())
            e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    }

    bool startOnThePair() { return startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}); }

    // A window manager, then the program on the pair: its control window and the viewer
    // start-up opens. False (with a failure) when a step failed.
    bool startedWithTheViewer(std::optional<e2e::Window> &control, std::optional<e2e::Window> &viewer)
    {
        if (!startWindowManager() || !startOnThePair())
            return false;
        control = waitForControlWindow();
        if (!control) {
            ADD_FAILURE() << qPrintable(program().output());
            return false;
        }
        viewer = waitForWindow(kViewerTitle, 20000);
        return viewer.has_value();
    }

    // "Check All Pages" once the first pair is compared, and the window it opens.
    std::optional<e2e::Window> openDocumentCheck(const e2e::Window &control)
    {
        if (!waitUntil([&] { return controlButtonEnabled(control, kCheckAllPages); }, 20000, 300)) {
            ADD_FAILURE() << "Check All Pages stayed disabled";
            return std::nullopt;
        }
        if (!clickControl(control, kCheckAllPages.center()))
            return std::nullopt;
        return waitForWindow("Document Check");
    }

    // The list's heading once painted (its words on the light ground; an unpainted
    // window is all dark) and as test wants it: the window paints in its own time.
    QImage listHeading(const e2e::Window &check, const QString &name,
                       const std::function<bool(const QImage &)> &test = [](const QImage &) { return true; })
    {
        const QImage shot = waitForPicture(check, name, [&](const QImage &s) {
            const QImage heading = s.copy(kListHeading);
            return lightWithText(heading, 10) && test(heading);
        });
        return shot.isNull() ? shot : shot.copy(kListHeading);
    }

    // Places and sizes a window (its client area) and waits until it got there.
    bool place(std::optional<e2e::Window> &window, QPoint topLeft, QSize size)
    {
        if (!xdotool({"windowsize", "--sync", window->id, QString::number(size.width()),
                      QString::number(size.height())})
                 .ok ||
            !moveWindow(*window, topLeft))
            return false;
        // The program hears the move after the window manager has made it.
        QThread::msleep(300);
        window = refreshed(*window);
        return window.has_value();
    }

    // Quits with Ctrl+Q in the control window and waits for the end.
    bool quit(const e2e::Window &control)
    {
        const bool ok = quitFrom(control);
        if (!ok)
            ADD_FAILURE() << "the program did not quit";
        return ok;
    }

    // The PNG files and run folders the program left in its cache folder.
    QStringList thumbnailLeftovers()
    {
        QStringList found;
        QDirIterator it(program().home() + "/.cache", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(".png") || it.fileName().startsWith("QRVLThumbnails-") ||
                it.fileName().startsWith("QRVLTempPDF"))
                found << path;
        }
        return found;
    }

    // The window's title bar (the frame above its client area).
    QRect titleBar(const e2e::Window &window)
    {
        const QRect frame = frameRect(window);
        return QRect(frame.left(), frame.top(), frame.width(), window.rect.top() - frame.top());
    }

    // The windows the window manager keeps, bottom to top (its stacking list).
    QStringList stackingOrder()
    {
        const e2e::ToolResult r = e2e::runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}, clientEnvironment());
        QStringList ids;
        const QString out = QString::fromUtf8(r.out);
        const qsizetype hash = out.indexOf('#');
        if (!r.ok || hash < 0)
            return ids;
        for (const QString &hex : out.mid(hash + 1).split(',', Qt::SkipEmptyParts))
            ids << QString::number(hex.trimmed().toULongLong(nullptr, 16));
        return ids;
    }
};

std::string describe(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST_F(WindowStateE2e, ThreeRestartsFindEveryWindowWhereItWasWithItsChoices)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startOnThePair());
    Windows w;
    w.control = waitForControlWindow();
    ASSERT_TRUE(w.control) << qPrintable(program().output());
    w.viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(w.viewer) << qPrintable(program().output());
    // Wholly on the screen: at y 60 its bottom would pass the screen's, and it would be
    // brought back onto it at the next start; a top up to 50 comes back as 50.
    ASSERT_TRUE(place(w.control, {10, 55}, w.control->rect.size()));
    ASSERT_TRUE(place(w.viewer, {380, 60}, {740, 440}));

    // Document Check, switched to pixel counts ("Px", the second row of its Mode pop-up).
    w.check = openDocumentCheck(*w.control);
    ASSERT_TRUE(w.check) << qPrintable(program().output());
    // Its form is 185 wide, wider where its title needs it; the Mode button keeps its
    // distance from the right edge.
    const int checkWidth = w.check->rect.width();
    ASSERT_TRUE(place(w.check, {1273 - checkWidth, 60}, {checkWidth, 400}));
    const QImage percentHeading = listHeading(*w.check, "check-percent");
    ASSERT_TRUE(click(*w.check, kModeButton + QPoint(checkWidth - 185, 0)));
    QThread::msleep(400);
    screenshot("mode-menu");
    // The keys go to the open pop-up, which holds the keyboard.
    ASSERT_TRUE(xdotool({"key", "--delay", "60", "Down", "Down", "Return"}).ok);
    const QImage pixelHeading =
        listHeading(*w.check, "check-pixels", [&](const QImage &heading) { return heading != percentHeading; });
    ASSERT_NE(pixelHeading, percentHeading) << "the Mode pop-up did not switch the list to pixel counts";

    // Text differences, shown from the viewer's menu key.
    ASSERT_TRUE(key(*w.viewer, "ctrl+shift+alt+t"));
    w.diffs = waitForWindow("Text differences");
    ASSERT_TRUE(w.diffs) << qPrintable(program().output());
    ASSERT_TRUE(place(w.diffs, {380, 480}, {760, 300}));
    screenshot("placed");
    const Windows placed = w;
    ASSERT_TRUE(quit(*w.control));

    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        ASSERT_TRUE(startOnThePair());
        Windows again;
        again.control = waitForControlWindow();
        ASSERT_TRUE(again.control) << qPrintable(program().output());
        again.viewer = waitForWindow(kViewerTitle, 20000);
        ASSERT_TRUE(again.viewer);
        // The text differences were shown at quit: the window comes back with the choice.
        again.diffs = waitForWindow("Text differences");
        ASSERT_TRUE(again.diffs) << qPrintable(program().output());
        again.check = openDocumentCheck(*again.control);
        ASSERT_TRUE(again.check);
        // The window manager places the windows in its own time.
        waitUntil(
            [&] {
                for (auto *win : {&again.control, &again.viewer, &again.diffs, &again.check})
                    if (!(*win = refreshed(**win)))
                        return false;
                return again.control->rect == placed.control->rect && again.viewer->rect == placed.viewer->rect &&
                       again.check->rect == placed.check->rect && again.diffs->rect == placed.diffs->rect;
            },
            5000);
        ASSERT_TRUE(again.control && again.viewer && again.diffs && again.check);
        screenshot("restart-" + QString::number(restart));
        EXPECT_EQ(describe(again.control->rect), describe(placed.control->rect)) << "control window";
        EXPECT_EQ(describe(again.viewer->rect), describe(placed.viewer->rect)) << "viewer";
        EXPECT_EQ(describe(again.check->rect), describe(placed.check->rect)) << "Document Check";
        EXPECT_EQ(describe(again.diffs->rect), describe(placed.diffs->rect)) << "Text differences";
        EXPECT_EQ(listHeading(*again.check, "check-heading", [&](const QImage &heading) { return heading == pixelHeading; }),
                  pixelHeading)
            << "Document Check lost its Px choice";
        ASSERT_TRUE(quit(*again.control));
    }
    EXPECT_EQ(thumbnailLeftovers().join("\n").toStdString(), "");
}

TEST_F(WindowStateE2e, NewViewAndFloatingWindowsOpenClearOfEachOther)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startOnThePair());
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> first = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(first);
    ASSERT_TRUE(key(*first, "ctrl+n"));
    ASSERT_TRUE(waitUntil([&] { return viewerWindows(kViewerTitle).size() == 2; }))
        << qPrintable(program().output());
    std::optional<e2e::Window> second;
    for (const e2e::Window &v : viewerWindows(kViewerTitle))
        if (v.id != first->id)
            second = v;
    ASSERT_TRUE(second);
    const std::optional<e2e::Window> check = openDocumentCheck(*control);
    ASSERT_TRUE(check);
    ASSERT_TRUE(key(*second, "ctrl+shift+alt+t"));
    const std::optional<e2e::Window> diffs = waitForWindow("Text differences");
    ASSERT_TRUE(diffs);
    // "Show File Drop Window" from the View menu: from its first row, up past the two
    // viewers' entries at its end.
    ASSERT_TRUE(key(*second, "alt+v"));
    QThread::msleep(400);
    ASSERT_TRUE(xdotool({"key", "--delay", "80", "Up", "Up", "Up", "Return"}).ok);
    const std::optional<e2e::Window> pad = waitForWindow("Drop File(s) Here");
    ASSERT_TRUE(pad) << qPrintable(program().output());
    QThread::msleep(300);
    screenshot("opened");

    struct Named {
        const char *name;
        e2e::Window window;
    };
    std::vector<Named> opened;  // in the order they opened
    for (const auto &[name, window] : {std::pair{"control window", control}, std::pair{"viewer", first},
                                       std::pair{"New View", second}, std::pair{"Document Check", check},
                                       std::pair{"Text differences", diffs}, std::pair{"drop pad", pad}}) {
        const std::optional<e2e::Window> now = refreshed(*window);
        ASSERT_TRUE(now) << name;
        opened.push_back({name, *now});
    }
    const QRect screen(0, 0, 1280, 800);
    const QRect controlFrame = frameRect(opened[0].window);
    // The floating windows keep clear of the control window, on the screen.
    for (size_t i = 3; i < opened.size(); ++i) {
        const QRect frame = frameRect(opened[i].window);
        EXPECT_FALSE(frame.intersects(controlFrame)) << opened[i].name << " " << describe(frame);
        EXPECT_TRUE(screen.contains(frame)) << opened[i].name << " " << describe(frame);
    }
    // New View lies below and right of the first viewer, whose title and menu bars stay
    // in view.
    const QRect firstFrame = frameRect(opened[1].window), secondFrame = frameRect(opened[2].window);
    EXPECT_GT(secondFrame.left(), firstFrame.left()) << describe(secondFrame);
    EXPECT_GE(secondFrame.top(), titleBar(opened[1].window).bottom() + 1 + menuBarHeight(opened[0].window))
        << describe(secondFrame);
    EXPECT_TRUE(screen.contains(secondFrame)) << describe(secondFrame);
    // No window opened later covers an earlier one's title bar, let alone all of it.
    for (size_t later = 1; later < opened.size(); ++later)
        for (size_t earlier = 0; earlier < later; ++earlier)
            EXPECT_FALSE(frameRect(opened[later].window).contains(titleBar(opened[earlier].window)))
                << opened[later].name << " covers " << opened[earlier].name;
    ASSERT_TRUE(quit(*control));
}

// A screen with room beside the control window for a viewer of the form's size.
class WideScreenWindowStateE2e : public WindowStateE2e {
protected:
    QSize screenSize() const override { return {1600, 1000}; }
};

TEST_F(WideScreenWindowStateE2e, AtTheFirstStartTheViewerOpensBesideTheControlWindow)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startOnThePair());
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer);
    QThread::msleep(300);
    screenshot("first-start");
    viewer = refreshed(*viewer);
    const std::optional<e2e::Window> controlNow = refreshed(*control);
    ASSERT_TRUE(viewer && controlNow);
    const QRect viewerFrame = frameRect(*viewer), controlFrame = frameRect(*controlNow);
    EXPECT_FALSE(viewerFrame.intersects(controlFrame)) << describe(viewerFrame) << " over " << describe(controlFrame);
    EXPECT_TRUE(QRect(QPoint(0, 0), screenSize()).contains(viewerFrame)) << describe(viewerFrame);
    ASSERT_TRUE(quit(*controlNow));
}

// The viewer's bars on the screen: at its top the title bar, the menu bar and the status
// line; at its bottom the X/Y read-out and scroll bar row over the zoom, page, display,
// sync and Speed controls (the form's bottom 88, and 24 above them).
struct ViewerBars {
    QRect top, bottom;
};
ViewerBars viewerBars(const QRect &frame, const QRect &client, int menuBar)
{
    return {QRect(QPoint(frame.left(), frame.top()), QPoint(frame.right(), client.top() + menuBar + 25 - 1)),
            QRect(QPoint(frame.left(), client.bottom() + 1 - 88 - 24), frame.bottomRight())};
}

// At the first start on 1600 x 1000 (the default layout: the control window and the
// viewer side by side) each window opens on the screen, clear of the control window and
// of every title bar, in the free space beside the viewer where it fits and else over
// its picture: its menu bar, status line and the controls below the picture stay in
// reach. "Cust. Crop", taller than the picture, leaves the menus and title bars alone,
// and Escape cancels it. The error report, at a start that fails, opens so too.
TEST_F(WideScreenWindowStateE2e, AtTheFirstStartNewWindowsLeaveTheBarsAndControlsAlone)
{
    std::optional<e2e::Window> control, viewer;
    ASSERT_TRUE(startedWithTheViewer(control, viewer));
    QThread::msleep(300);
    viewer = refreshed(*viewer);
    control = refreshed(*control);
    ASSERT_TRUE(viewer && control);
    const int menuBar = menuBarHeight(*control);
    const QRect screen(QPoint(0, 0), screenSize());
    const QRect controlFrame = frameRect(*control), viewerFrame = frameRect(*viewer);
    const ViewerBars bars = viewerBars(viewerFrame, viewer->rect, menuBar);
    const QRect viewerTitle = titleBar(*viewer), controlTitle = titleBar(*control);

    // coversBottom: a window taller than the room between the viewer's bars, which
    // covers its bottom controls rather than its menus.
    const auto expectClear = [&](const char *name, const e2e::Window &window, bool coversBottom) {
        const QRect frame = frameRect(window);
        EXPECT_TRUE(screen.contains(frame)) << name << " " << describe(frame);
        EXPECT_FALSE(frame.intersects(controlFrame)) << name << " " << describe(frame);
        EXPECT_FALSE(frame.intersects(viewerTitle)) << name << " over the viewer's title bar " << describe(frame);
        EXPECT_FALSE(frame.intersects(controlTitle)) << name << " " << describe(frame);
        EXPECT_FALSE(frame.intersects(bars.top)) << name << " " << describe(frame)
                                                 << " over the viewer's menu bar or status line " << describe(bars.top);
        EXPECT_FALSE(!coversBottom && frame.intersects(bars.bottom))
            << name << " " << describe(frame) << " over the viewer's controls " << describe(bars.bottom);
    };
    const auto opened = [&](const char *name, std::optional<e2e::Window> window,
                            bool coversBottom = false) -> std::optional<e2e::Window> {
        if (!window) {
            ADD_FAILURE() << name << " did not open: " << qPrintable(program().output());
            return std::nullopt;
        }
        QThread::msleep(300);
        window = refreshed(*window);
        if (window) {
            screenshot(QString::fromLatin1(name).replace(' ', '-'));
            expectClear(name, *window, coversBottom);
        }
        return window;
    };
    const auto closed = [&](const std::optional<e2e::Window> &window) {
        ASSERT_TRUE(window && closeWindow(*window) && waitForWindowGone(*window));
    };

    closed(opened("Document Check", openDocumentCheck(*control)));
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
    closed(opened("Text differences", waitForWindow("Text differences")));
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    closed(opened("Comments", waitForWindow("Comments")));
    ASSERT_TRUE(key(*control, "alt+h"));
    QThread::msleep(400);
    ASSERT_TRUE(key(*control, "Return"));
    closed(opened("Help", waitForWindow("Quorvel Help [LOCAL]", 15000)));

    // "Cust. Crop" (261, 567 in the control window's content, 70 x 22); the dialog has
    // no close box: Escape is its way out besides Cancel.
    ASSERT_TRUE(clickControl(*control, {261 + 35, 567 + 11}));
    const std::optional<e2e::Window> crop = opened("Cust. Crop", waitForWindow("Drag a Comparison Rectangle"), true);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->rect.size(), QSize(900, 760));
    ASSERT_TRUE(key(*crop, "Escape"));
    EXPECT_TRUE(waitForWindowGone(*crop)) << "Escape left Cust. Crop open";
    ASSERT_TRUE(quit(*control));

    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}, {{"QUORVEL_FAIL_AFTER_STARTUP", "1"}}));
    const std::optional<e2e::Window> report = waitForWindow("An unexpected error occured", 20000);
    control = waitForControlWindow();
    ASSERT_TRUE(control);
    opened("the error report", report);
    ASSERT_TRUE(quitFrom(*control));
}

// Repro: a second viewer moved to x 1000 and made narrower than it may be grows to its
// minimum of 732, past the screen's right edge. At the next start it comes back on the
// screen, as large, its title bar in view, not at the top left over the control window.
TEST_F(WideScreenWindowStateE2e, AViewerStoredPastTheScreensEdgeComesBackOnIt)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startOnThePair());
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> first = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(first);
    const auto secondViewer = [&](const e2e::Window &from) -> std::optional<e2e::Window> {
        if (!key(from, "ctrl+n") || !waitUntil([&] { return viewerWindows(kViewerTitle).size() == 2; }))
            return std::nullopt;
        const QStringList firstIds{from.id};
        for (const e2e::Window &v : viewerWindows(kViewerTitle))
            if (!firstIds.contains(v.id))
                return v;
        return std::nullopt;
    };
    std::optional<e2e::Window> second = secondViewer(*first);
    ASSERT_TRUE(second) << qPrintable(program().output());
    ASSERT_TRUE(place(second, {1000, 200}, {600, 500}));
    ASSERT_EQ(second->rect.width(), 732) << "the viewer's minimum width";
    ASSERT_GT(second->rect.right(), 1600);
    const QSize stored = second->rect.size();
    ASSERT_TRUE(quit(*control));

    ASSERT_TRUE(startOnThePair());
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> again = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(again);
    second = secondViewer(*again);
    ASSERT_TRUE(second) << qPrintable(program().output());
    QThread::msleep(300);
    second = refreshed(*second);
    control = refreshed(*control);
    ASSERT_TRUE(second && control);
    screenshot("restored");
    const QRect screen(QPoint(0, 0), screenSize());
    EXPECT_TRUE(screen.contains(frameRect(*second))) << describe(frameRect(*second));
    EXPECT_TRUE(screen.contains(titleBar(*second))) << describe(titleBar(*second));
    EXPECT_GT(titleBar(*second).height(), 0);
    EXPECT_EQ(second->rect.size(), stored);
    EXPECT_FALSE(frameRect(*second).intersects(frameRect(*control))) << describe(frameRect(*second));
    ASSERT_TRUE(quit(*control));
}

// The comment marks on the screen, within the viewer's picture (right of its side
// panel, whose layer labels are red too).
qint64 marksIn(const QImage &screen, const QRect &viewerClient)
{
    const QRect picture = viewerClient.adjusted(60, 60, 0, -120) & screen.rect();
    return e2e::countPixels(screen, picture,
                            [](QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40; });
}

// A new Comments window opens where every mark of the page it lists stays in view (it
// is moved over the control window to count them all), and, left open at quit, it
// comes back open with its marks.
TEST_F(WideScreenWindowStateE2e, ANewCommentsWindowLeavesItsMarksInViewAndComesBackOpen)
{
    e2e::writeCommentedPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    std::optional<e2e::Window> control, viewer;
    ASSERT_TRUE(startedWithTheViewer(control, viewer));
    // The difference shows both documents' marks.
    ASSERT_TRUE(key(*viewer, "ctrl+alt+3"));
    QThread::msleep(800);
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    std::optional<e2e::Window> comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    QThread::msleep(800);
    comments = refreshed(*comments);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(comments && viewer);
    const QImage placed = screenshot("comments-placed");
    std::cout << "Comments at 1600x1000: " << describe(frameRect(*comments)) << "\n";
    ASSERT_TRUE(moveWindow(*comments, {20, 400}));
    QThread::msleep(500);
    const QImage apart = screenshot("comments-apart");
    const qint64 all = marksIn(apart, viewer->rect), visible = marksIn(placed, viewer->rect);
    std::cout << "marks visible " << visible << " of " << all << "\n";
    EXPECT_GT(all, 200) << "no marks drawn";
    EXPECT_EQ(visible, all) << "the new Comments window covers marks";
    ASSERT_TRUE(quitFrom(*control));

    ASSERT_TRUE(startOnThePair());
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    EXPECT_TRUE(waitForWindow("Comments", 20000)) << "Comments, open at quit, did not come back";
    ASSERT_TRUE(quitFrom(*control));
}

// Windows opened for the first time that no other run places: "Comments" and the error
// report window open wholly on the screen and clear of the control window; the debug
// window ends the start-up in front of the windows opened after it.
TEST_F(WindowStateE2e, CommentsAndTheErrorReportOpenClearOfTheControlWindow)
{
    std::optional<e2e::Window> control, viewer;
    ASSERT_TRUE(startedWithTheViewer(control, viewer));
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    std::optional<e2e::Window> comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    QThread::msleep(300);
    comments = refreshed(*comments);
    control = refreshed(*control);
    ASSERT_TRUE(comments && control);
    screenshot("comments");
    const QRect screen(0, 0, 1280, 800);
    EXPECT_TRUE(screen.contains(frameRect(*comments))) << describe(frameRect(*comments));
    EXPECT_FALSE(frameRect(*comments).intersects(frameRect(*control))) << describe(frameRect(*comments));
    EXPECT_EQ(comments->rect.size(), QSize(400, 500));
    // Where the screen has no room clear of the viewer too, it leaves the viewer's
    // title and menu bars alone.
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer);
    const QRect viewerBars(frameRect(*viewer).topLeft(), QSize(frameRect(*viewer).width(), titleBar(*viewer).height() + 24));
    EXPECT_FALSE(frameRect(*comments).intersects(viewerBars)) << describe(frameRect(*comments));
    ASSERT_TRUE(quit(*control));

    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}, {{"QUORVEL_FAIL_AFTER_STARTUP", "1"}}));
    std::optional<e2e::Window> report = waitForWindow("An unexpected error occured", 20000);
    ASSERT_TRUE(report) << qPrintable(program().output());
    control = waitForControlWindow();
    ASSERT_TRUE(control);
    QThread::msleep(300);
    report = refreshed(*report);
    control = refreshed(*control);
    ASSERT_TRUE(report && control);
    screenshot("report");
    EXPECT_TRUE(screen.contains(frameRect(*report))) << describe(frameRect(*report));
    EXPECT_FALSE(frameRect(*report).intersects(frameRect(*control))) << describe(frameRect(*report));
    EXPECT_GE(report->rect.width(), 523);
    ASSERT_TRUE(quitFrom(*control));
}

TEST_F(WindowStateE2e, TheDebugWindowEndsTheStartUpInFront)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf"), "--debug"}));
    const std::optional<e2e::Window> debug = waitForWindow("Debug", 15000);
    ASSERT_TRUE(debug) << qPrintable(program().output());
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer);
    // The viewer is the last of the start-up's windows to open; the debug window comes
    // to the front after it.
    QStringList order;
    const bool inFront = waitUntil([&] {
        order = stackingOrder();
        const qsizetype d = order.indexOf(debug->id);
        return d >= 0 && d > order.indexOf(control->id) && d > order.indexOf(viewer->id);
    });
    screenshot("started");
    EXPECT_TRUE(inFront) << qPrintable(order.join(' ')) << " debug " << qPrintable(debug->id);
    ASSERT_TRUE(quit(*control));
}

// The viewer switched to the difference by its key (Ctrl+Alt+3, View Difference) shows
// the difference again after a restart.
TEST_F(WindowStateE2e, ADisplayChosenByKeyComesBackAfterARestart)
{
    ASSERT_TRUE(startOnThePair());
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = viewerInTheOpen(*control);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    const QImage pdf1 = waitForPicture(*viewer, "pdf1", [](const QImage &img) { return viewerPagePainted(img); });
    ASSERT_FALSE(pdf1.isNull());
    ASSERT_TRUE(key(*viewer, "ctrl+alt+3"));
    const QImage difference = waitForPicture(*viewer, "difference", [&](const QImage &img) {
        return viewerPagePainted(img) && shownDisplayName(img) != shownDisplayName(pdf1);
    });
    ASSERT_FALSE(difference.isNull()) << "the key did not switch to the difference";
    ASSERT_TRUE(quitFrom(*control));

    ASSERT_TRUE(startOnThePair());
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    viewer = viewerInTheOpen(*control);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    const QImage again = waitForPicture(*viewer, "after-restart", [&](const QImage &img) {
        return viewerPagePainted(img) && shownDisplayName(img) == shownDisplayName(difference);
    });
    EXPECT_FALSE(again.isNull()) << "the viewer came back on another display";
    ASSERT_TRUE(quitFrom(*control));
}

TEST_F(WindowStateE2e, ThumbnailsGoAtQuitAndWhatACrashLeftGoesAtTheNextStart)
{
    ASSERT_TRUE(startOnThePair());
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(waitUntil([&] { return thumbnailLeftovers().filter(".png").size() >= 2; }, 20000))
        << qPrintable(thumbnailLeftovers().join("\n"));
    // A crash: the program ends at once, its thumbnails stay behind.
    ASSERT_TRUE(program().kill(SIGKILL));
    ASSERT_FALSE(thumbnailLeftovers().isEmpty());
    const QStringList crashed = thumbnailLeftovers();

    ASSERT_TRUE(startOnThePair());
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    EXPECT_TRUE(waitUntil([&] {
        const QStringList now = thumbnailLeftovers();
        for (const QString &path : crashed)
            if (now.contains(path))
                return false;
        return true;
    })) << qPrintable(thumbnailLeftovers().join("\n"));
    ASSERT_TRUE(quit(*control));
    EXPECT_EQ(thumbnailLeftovers().join("\n").toStdString(), "");
}

}  // namespace
