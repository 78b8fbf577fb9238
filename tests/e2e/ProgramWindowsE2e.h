#pragma once
// The real program's two main windows as the end-to-end runs meet them: the control
// window "Quorvel Control" (a fixed 357 x 722 content below its menu bar) and the viewer
// window that start-up opens beside it. Without a window manager windows open where
// the program puts them and may cover each other, so runs move them apart first.
#include "harness/E2eTest.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace e2e {

class ProgramWindowsE2e : public E2eTest {
protected:
    static constexpr int kControlContentHeight = 722;

    std::optional<Window> waitForControlWindow(int timeoutMs = 15000)
    {
        std::optional<Window> control = waitForWindow("Quorvel Control", timeoutMs);
        if (control)
            mMenuBar = menuBarHeight(*control);
        return control;
    }

    // Ctrl+Q in `window`: the program ends within 3 s, with 0 (the time taken is kept as
    // the run's quitMs).
    void quitsWithin3s(const Window &window)
    {
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(key(window, "ctrl+q"));
        EXPECT_EQ(program().waitForExit(3000), std::optional<int>(0)) << qPrintable(program().output());
        EXPECT_LT(took.elapsed(), 3000);
        RecordProperty("quitMs", int(took.elapsed()));
    }

    // The viewers of the pair, the first one first: a viewer after it names its View menu
    // entry in the title, before the zoom ("a / b (View 2) @ 100 %").
    std::vector<Window> viewerWindows(const QString &title = "a / b @ 100 %")
    {
        std::vector<Window> viewers = findWindows(title);
        for (int n = 2; n <= 3; ++n)
            for (const Window &w : findWindows(viewTitle(title, n)))
                viewers.push_back(w);
        return viewers;
    }
    static QString viewTitle(QString title, int view)
    {
        return title.insert(title.lastIndexOf(" @ "), QStringLiteral(" (View %1)").arg(view));
    }

    // The viewer start-up opens, whose title names the pair only once a picture has come.
    std::optional<Window> viewerOfThePair(int timeoutMs = 10000)
    {
        std::optional<Window> found;
        waitUntil([&] {
            const ToolResult all = xdotool({"search", "--onlyvisible", "--name", "^(a / b.*|Untitled|)$"});
            for (const QByteArray &id : all.out.split('\n'))
                if (const auto w = refreshed(Window{QString::fromLatin1(id.trimmed()), {}});
                    w && !id.trimmed().isEmpty() && w->rect.width() > 600 && w->rect.width() < 1280)
                    found = w;
            return found.has_value();
        }, timeoutMs);
        return found;
    }

    // The viewer start-up opens, in the open: at the screen's top left and raised, at
    // its form's size, with the control window moved out of its way to the right. Null
    // when a step failed.
    std::optional<Window> viewerInTheOpen(const Window &control, const QString &title = "a / b @ 100 %")
    {
        const std::optional<Window> viewer = waitForWindow(title, 15000);
        if (!viewer || !moveWindow(control, {1280, 0}) || !moveWindow(*viewer, {0, 0}) || !atFormSize(*viewer) ||
            !raiseWindow(*viewer))
            return std::nullopt;
        return refreshed(*viewer);
    }

    // The viewer made as large as its form (940 x 760 below its menu bar): on a screen
    // with little room beside the control window it opens smaller, and the runs read
    // its controls at the form's places.
    [[nodiscard]] bool atFormSize(const Window &viewer)
    {
        return xdotool({"windowsize", "--sync", viewer.id, "940", QString::number(760 + mMenuBar)}).ok;
    }

    // The scratch folder's a.pdf and b.pdf given on the command line, as the picker
    // runs start: the viewer at the screen's top left, the control window at x 1000
    // beside it, and the viewer's status line counting changed pixels. Null (with the
    // reason reported) when a step failed.
    struct ComparedPairWindows {
        Window control, viewer;
    };
    std::optional<ComparedPairWindows> openDifferingPair()
    {
        if (!startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")})) {
            ADD_FAILURE() << "the program did not start";
            return std::nullopt;
        }
        std::optional<Window> control = waitForControlWindow();
        std::optional<Window> viewer = control ? waitForWindow("a / b @ 100 %", 20000) : std::nullopt;
        if (!viewer || !moveWindow(*viewer, {0, 0}) || !atFormSize(*viewer) || !moveWindow(*control, {1000, 0}) ||
            !(control = refreshed(*control)) || !(viewer = refreshed(*viewer))) {
            ADD_FAILURE() << "no control window and viewer in place: " << qPrintable(program().output());
            return std::nullopt;
        }
        QString status;
        if (!waitForViewerStatus(*viewer, "pixels)", status) || status.contains("(0 pixels)") ||
            status.contains("No differences")) {
            ADD_FAILURE() << "the viewer shows no difference: " << qPrintable(status);
            return std::nullopt;
        }
        return ComparedPairWindows{*control, *viewer};
    }

    // The window that has the X input focus, as xdotool names it.
    QString focusedWindow() { return QString::fromLatin1(xdotool({"getwindowfocus"}).out).trimmed(); }

    // The focus ring: the palette's highlight blue.
    static bool isFocusRing(QRgb c)
    {
        return qBlue(c) > 150 && qBlue(c) - qRed(c) > 90 && qGreen(c) > 90 && qGreen(c) < 190;
    }
    // Ring pixels along the edge of the area (the ring lies just inside a control).
    static qint64 ringAround(const QImage &content, const QRect &area)
    {
        return countPixels(content, area, isFocusRing) - countPixels(content, area.adjusted(4, 4, -4, -4), isFocusRing);
    }

    // The control window's menu bar: what lies above its content.
    static int menuBarHeight(const Window &control) { return control.rect.height() - kControlContentHeight; }

    // A point of the control window's content (the coordinates its controls are laid
    // out in), clicked.
    [[nodiscard]] bool clickControl(const Window &control, QPoint content)
    {
        return click(control, content + QPoint(0, menuBarHeight(control)));
    }

    // The control window's part of the screen, in its content's coordinates.
    QImage controlPicture(const Window &control, const QString &name)
    {
        const QImage shot = screenshot(control, name);
        return shot.isNull() ? shot : shot.copy(0, menuBarHeight(control), shot.width(), kControlContentHeight);
    }

    // Whether a push button of the control window (its place in the content) shows its
    // caption in the enabled look: dark ink rather than grey.
    bool controlButtonEnabled(const Window &control, const QRect &button)
    {
        const QImage shot = controlPicture(control, "button-state");
        return countPixels(shot, button, [](QRgb c) { return qGray(c) < 70; }) > 10;
    }

    // The viewer window's status line ("Page 1 - 1.03 % differences (5000 pixels)"), as
    // the user gets it: dragged over, then pasted. The line lies across the content's
    // top, below a menu bar as high as the control window's (waitForControlWindow).
    QString viewerStatus(const Window &viewer)
    {
        if (!drag(viewer, {122, mMenuBar + 13}, {818, mMenuBar + 13}))
            return {};
        return selectionText();
    }

    // Waits until the viewer's status line holds the text.
    bool waitForViewerStatus(const Window &viewer, const QString &expected, QString &text, int timeoutMs = 15000)
    {
        return waitUntil(
            [&] {
                text = viewerStatus(viewer);
                return text.contains(expected);
            },
            timeoutMs, 250);
    }

    // The viewer that start-up opens for the documents, alone at the screen's top left
    // (the control window out of its way), showing the difference with the whole page in view.
    std::optional<Window> viewerOnTheDifference(const Window &control, const QString &title)
    {
        std::optional<Window> viewer = waitForWindow(title, 15000);
        if (!viewer || !moveWindow(control, {1280, 0}) || !moveWindow(*viewer, {0, 0}) || !atFormSize(*viewer) ||
            !raiseWindow(*viewer) || !(viewer = refreshed(*viewer)))
            return std::nullopt;
        // View Difference; once its red is drawn, the page made smaller (the title leaves
        // 100 %).
        if (!key(*viewer, "ctrl+alt+3"))
            return std::nullopt;
        if (waitForPicture(*viewer, "difference", [](const QImage &s) {
                return countPixels(withoutSidePanel(s), [](QRgb c) {
                           return qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 70;
                       }) > 500;
            }).isNull())
            return std::nullopt;
        // Two steps smaller with the viewer's zoom control ("-", the row 64 pixels above
        // its bottom edge), so the whole page is in view.
        for (int step = 0; step < 2; ++step) {
            if (!click(*viewer, {38, viewer->rect.height() - 64}))
                return std::nullopt;
            QThread::msleep(150);
        }
        // The smaller page paints in its own time: callers wait for the view to settle.
        if (!waitUntil([&] { return findWindows(title).empty(); }, 5000))
            return std::nullopt;
        return refreshed(*viewer);
    }

    // A viewer picture without the side panel at its left, whose red layer titles would
    // pass for changed pixels.
    static QImage withoutSidePanel(QImage shot)
    {
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < kSidePanelRight && x < shot.width(); ++x)
                shot.setPixel(x, y, qRgb(0, 0, 0));
        return shot;
    }
    static constexpr int kSidePanelRight = 40;

    // A window painted in the light appearance with some text on it: mostly light, and
    // at least ink dark pixels (an unpainted window is all dark).
    static bool lightWithText(const QImage &shot, qint64 ink)
    {
        return countPixels(shot, [](QRgb c) { return isDark(c); }) > ink &&
               countPixels(shot, [](QRgb c) { return qGray(c) > 200; }) > qint64(shot.width()) * shot.height() / 2;
    }

    // A viewer picture with its page painted: mostly white once the side panel is left
    // out (an unpainted window is all black).
    static bool viewerPagePainted(const QImage &viewerShot)
    {
        return countPixels(withoutSidePanel(viewerShot), [](QRgb c) { return qGray(c) > 250; }) >
               qint64(viewerShot.width()) * viewerShot.height() / 4;
    }

    // The name of what the viewer shows ("PDF 1", "PDF 2", "Difference") above its page:
    // it changes with the display, a sign that the new one is painted.
    static QImage shownDisplayName(const QImage &viewerShot) { return viewerShot.copy(30, 40, 120, 20); }

    // An export started by the viewer's keys: the report's file typed into the save
    // dialog as a user types it, then the "Export Settings" window that follows (left
    // open for the caller); none when a step fails.
    std::optional<Window> exportSettingsFor(const Window &viewer, const char *keys, const QString &file)
    {
        if (!key(viewer, keys))
            return std::nullopt;
        const std::optional<Window> save = waitForWindow("Export Comparison Result");
        if (!save || !key(*save, "ctrl+a") || !type(*save, file) || !key(*save, "Return") || !waitForWindowGone(*save))
            return std::nullopt;
        return waitForWindow("Export Settings");
    }

    // The clients the window manager stacks, bottom first, as xdotool names them.
    QStringList stackingOrder()
    {
        const ToolResult r = runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}, clientEnvironment(), 5000);
        QStringList ids;
        static const QRegularExpression hex("0x[0-9a-fA-F]+");
        for (auto it = hex.globalMatch(QString::fromLatin1(r.out)); it.hasNext();)
            ids << QString::number(it.next().captured().toULongLong(nullptr, 16));
        return ids;
    }

    // The program's windows stacked above a window that lie over its frame, each by its
    // title and frame: none may lie over a modal dialog.
    QStringList windowsOver(const Window &window)
    {
        const std::optional<Window> now = refreshed(window);
        if (!now)
            return {"the window is gone"};
        const QRect frame = frameRect(*now);
        const QStringList order = stackingOrder();
        const qsizetype at = order.indexOf(window.id);
        if (at < 0)
            return {"the window is not stacked"};
        QStringList over;
        for (const QString &id : order.mid(at + 1))
            if (const std::optional<Window> w = refreshed(Window{id, {}}))
                if (const QRect f = frameRect(*w); f.intersects(frame)) {
                    const ToolResult name = xdotool({"getwindowname", id});
                    over << QString("%1 %2,%3 %4x%5")
                                .arg(QString::fromUtf8(name.out).trimmed())
                                .arg(f.x())
                                .arg(f.y())
                                .arg(f.width())
                                .arg(f.height());
                }
        return over;
    }

    // Ctrl+Q on the control window; true when the program then ended with 0.
    [[nodiscard]] bool quitFrom(const Window &control)
    {
        QThread::msleep(200);
        return key(control, "ctrl+q") && program().waitForExit(10000) == std::optional<int>(0);
    }

private:
    int mMenuBar = 0;
};

}  // namespace e2e
