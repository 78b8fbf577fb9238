// Where the tool windows open beside each other under a window manager (openbox), at
// 1024 x 768, 1280 x 800 and 1600 x 1000: Document Check ("Check All Pages"), then Text
// differences and Comments (by their keys in the viewer), then a second viewer (New
// View), on a pair of 17 pages with a comment on each; then again after a restart, where
// Text differences and Comments come back open (Text differences first). No tool window,
// nor the second viewer, lies over one opened before it, nor over the control window
// (Comments may, to leave the notes in view) or, as it first opens, over the viewer's
// bars (title, menu and status line at its top, its controls below the picture), where
// the screen has a place for it that covers none of them. Each run prints what every
// window covers.
#include "CommentedPair.h"
#include "ProgramWindowsE2e.h"

#include <QRegion>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <tuple>

namespace {

const QString kViewerTitle = QStringLiteral("a / b @ 100 %");
// "Check All Pages" in the control window's content.
const QRect kCheckAllPages(16, 254, 105, 22);
constexpr int kPages = 17;
// The viewer's bars: the status line below its menu bar, and the row of controls below
// its picture (the form's bottom 88).
constexpr int kStatusLine = 25;
constexpr int kLowerRow = 88;

std::string describe(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

qint64 areaOf(const QRect &r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

class ToolWindowPlacesE2e : public e2e::ProgramWindowsE2e, public ::testing::WithParamInterface<QSize> {
protected:
    QSize screenSize() const override { return GetParam(); }

    void SetUp() override
    {
        ProgramWindowsE2e::SetUp();
        if (!HasFatalFailure())
            e2e::writeCommentedPair(scratchPath("a.pdf"), scratchPath("b.pdf"), kPages);
    }

    struct Placed {
        std::string name;
        QRect frame, client;
    };

    // The window's frame and client area once the window manager framed it and the
    // program had its say (a place guessed before the frame was known is corrected then).
    std::optional<Placed> settled(const std::string &name, const std::optional<e2e::Window> &window)
    {
        if (!window) {
            ADD_FAILURE() << name << " did not open: " << qPrintable(program().output());
            return std::nullopt;
        }
        QThread::msleep(700);
        const std::optional<e2e::Window> now = refreshed(*window);
        if (!now) {
            ADD_FAILURE() << name << " is gone";
            return std::nullopt;
        }
        return Placed{name, frameRect(*now), now->rect};
    }

    // What no tool window should cover: the viewer's bars, and every title bar.
    std::vector<QRect> viewerBars(const Placed &viewer) const
    {
        const QRect f = viewer.frame, c = viewer.client;
        return {QRect(f.topLeft(), QPoint(f.right(), c.top() + mMenuBar + kStatusLine - 1)),
                QRect(QPoint(f.left(), c.bottom() + 1 - kLowerRow), f.bottomRight())};
    }

    // Whether a frame of that size fits somewhere on the screen over none of keepClear.
    bool roomFor(QSize frame, const std::vector<QRect> &keepClear) const
    {
        const QRect screen(QPoint(0, 0), screenSize());
        for (int y = 0; y + frame.height() <= screen.height(); y += 2)
            for (int x = 0; x + frame.width() <= screen.width(); x += 2) {
                const QRect r(QPoint(x, y), frame);
                if (std::none_of(keepClear.begin(), keepClear.end(), [&](const QRect &k) { return r.intersects(k); }))
                    return true;
            }
        return false;
    }

    // Each tool window, in the order they opened, against the ones before it, the
    // control window and (withBars) the viewer's bars: it covers none of them where the
    // screen had room for it.
    void expectClearOfEachOther(const char *when, const Placed &control, const Placed &viewer,
                                const std::vector<Placed> &tools, bool withBars = true)
    {
        const std::vector<QRect> bars = withBars ? viewerBars(viewer) : std::vector<QRect>{};
        const QRect controlTitle(control.frame.topLeft(), QPoint(control.frame.right(), control.client.top() - 1));
        for (size_t i = 0; i < tools.size(); ++i) {
            const Placed &w = tools[i];
            std::vector<QRect> keepClear = bars;
            // Comments may go over the control window to leave the notes in view.
            keepClear.push_back(w.name == "Comments" ? controlTitle : control.frame);
            std::ostringstream covers;
            qint64 covered = 0;
            for (size_t j = 0; j < i; ++j) {
                keepClear.push_back(tools[j].frame);
                const QRect o = w.frame & tools[j].frame;
                covered += areaOf(o);
                if (!o.isEmpty())
                    covers << " " << o.width() << "x" << o.height() << " (" << 100 * areaOf(o) / areaOf(tools[j].frame)
                           << " %) of " << tools[j].name << ";";
            }
            for (size_t b = 0; b < bars.size(); ++b) {
                const QRect o = w.frame & bars[b];
                covered += areaOf(o);
                if (!o.isEmpty())
                    covers << " " << o.width() << "x" << o.height() << " of the viewer's "
                           << (b == 0 ? "top bars" : "lower controls") << ";";
            }
            const QRect overControl = w.frame & control.frame;
            std::cout << screenSize().width() << "x" << screenSize().height() << " " << when << " " << w.name
                      << " at " << describe(w.frame) << ":" << (covered ? covers.str() : std::string(" clear;"))
                      << " over the control window " << overControl.width() << "x" << overControl.height() << "\n";
            if (covered && roomFor(w.frame.size(), keepClear))
                ADD_FAILURE() << when << ": " << w.name << " at " << describe(w.frame) << " covers" << covers.str()
                              << " with room on the screen clear of them";
        }
    }

    // How much of a window lies under the tool windows, all together.
    void printUnderToolWindows(const Placed &w, const std::vector<Placed> &tools) const
    {
        QRegion under;
        for (const Placed &t : tools)
            under += QRegion(w.frame & t.frame);
        qint64 px = 0;
        for (const QRect &r : under)
            px += areaOf(r);
        std::cout << screenSize().width() << "x" << screenSize().height() << " " << w.name << " at "
                  << describe(w.frame) << ": " << px << " px (" << 100 * px / std::max<qint64>(1, areaOf(w.frame))
                  << " %) of it under the tool windows\n";
    }

    // What a window at r hides, in the order the program weighs it: whether it lies over
    // the control window, then how much of the other windows' title bars, then of the
    // tool windows below theirs.
    struct Hidden {
        bool control = false;
        qint64 titleBars = 0, tools = 0;
    };
    static Hidden hiddenBy(const QRect &r, const QRect &control, const std::vector<QRect> &titleBars,
                           const std::vector<QRect> &tools)
    {
        Hidden h{r.intersects(control), 0, 0};
        for (const QRect &t : titleBars)
            h.titleBars += areaOf(r & t);
        QRegion under;
        for (const QRect &t : tools)
            under += QRegion(r & t);
        for (const QRect &u : under)
            h.tools += areaOf(u);
        return h;
    }

    // The window's least size, as it tells the window manager, with its frame.
    QSize minimumFrame(const Placed &w, const e2e::Window &window)
    {
        const QString hints = QString::fromLatin1(
            e2e::runTool("xprop", {"-id", window.id, "WM_NORMAL_HINTS"}, clientEnvironment(), 5000).out);
        static const QRegularExpression least("minimum size: (\\d+) by (\\d+)");
        const QRegularExpressionMatch m = least.match(hints);
        const QSize client = m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : w.client.size();
        return client + (w.frame.size() - w.client.size());
    }

    // No place on the screen, at the window's size or at its least, hides less than
    // where it opened: clear of the control window where one is, then over the fewest
    // title bars, then the least of the tool windows (within a few pixels' slack for
    // the frame the program guesses before the window manager frames the window).
    void expectNoPlaceHidesLess(const Placed &w, const Placed &control, const Placed &viewer,
                                const std::vector<Placed> &toolWindows)
    {
        const auto titleBar = [](const Placed &p) {
            return QRect(p.frame.topLeft(), QPoint(p.frame.right(), p.client.top() - 1));
        };
        std::vector<QRect> titleBars{titleBar(control), titleBar(viewer)}, tools;
        for (const Placed &t : toolWindows) {
            titleBars.push_back(titleBar(t));
            tools.push_back(QRect(QPoint(t.frame.left(), t.client.top()), t.frame.bottomRight()));
        }
        const std::optional<e2e::Window> window = waitForWindow(viewTitle(kViewerTitle, 2));
        ASSERT_TRUE(window);
        const Hidden at = hiddenBy(w.frame, control.frame, titleBars, tools);
        const QRect screen(QPoint(0, 0), screenSize());
        std::optional<Hidden> best;
        QRect bestPlace;
        for (const QSize size : {w.frame.size(), minimumFrame(w, *window)})
            for (int y = 0; y + size.height() <= screen.height(); y += 4)
                for (int x = 0; x + size.width() <= screen.width(); x += 4) {
                    const QRect r(QPoint(x, y), size);
                    const Hidden h = hiddenBy(r, control.frame, titleBars, tools);
                    if (!best || std::tie(h.control, h.titleBars, h.tools) <
                                     std::tie(best->control, best->titleBars, best->tools)) {
                        best = h;
                        bestPlace = r;
                    }
                }
        ASSERT_TRUE(best);
        const qint64 slack = 8 * qint64(w.frame.width() + w.frame.height());
        std::cout << screenSize().width() << "x" << screenSize().height() << " " << w.name << " hides "
                  << at.tools << " px of the tool windows; the least a place hides: " << best->tools << " px at "
                  << describe(bestPlace) << "\n";
        EXPECT_FALSE(at.control && !best->control) << w.name << " at " << describe(w.frame)
                                                    << " lies over the control window; " << describe(bestPlace)
                                                    << " would not";
        if (at.control == best->control) {
            EXPECT_LE(at.titleBars, best->titleBars + slack) << w.name << " at " << describe(w.frame) << " hides "
                                                             << at.titleBars << " px of title bars; "
                                                             << describe(bestPlace) << " " << best->titleBars;
            if (at.titleBars <= best->titleBars + slack)
                EXPECT_LE(at.tools, best->tools + slack)
                    << w.name << " at " << describe(w.frame) << " hides " << at.tools << " px of the tool windows; "
                    << describe(bestPlace) << " hides " << best->tools;
        }
    }

    std::optional<Placed> openDocumentCheck(const e2e::Window &control)
    {
        if (!waitUntil([&] { return controlButtonEnabled(control, kCheckAllPages); }, 20000, 300)) {
            ADD_FAILURE() << "Check All Pages stayed disabled";
            return std::nullopt;
        }
        if (!clickControl(control, kCheckAllPages.center()))
            return std::nullopt;
        return settled("Document Check", waitForWindow("Document Check"));
    }

    int mMenuBar = 0;
};

TEST_P(ToolWindowPlacesE2e, ToolWindowsOpenClearOfEachOtherAndOfTheViewersBarsAlsoAfterARestart)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    mMenuBar = menuBarHeight(*control);
    std::optional<e2e::Window> viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    std::optional<Placed> controlPlace = settled("control", control), viewerPlace = settled("viewer", viewer);
    ASSERT_TRUE(controlPlace && viewerPlace);
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);

    const std::optional<Placed> check = openDocumentCheck(*control);
    ASSERT_TRUE(check);
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
    const std::optional<Placed> diffs = settled("Text differences", waitForWindow("Text differences"));
    ASSERT_TRUE(diffs);
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    const std::optional<Placed> comments = settled("Comments", waitForWindow("Comments"));
    ASSERT_TRUE(comments);
    // The viewer and the control window as they are now (the control window may have
    // made room for the viewer).
    controlPlace = settled("control", control);
    viewerPlace = settled("viewer", viewer);
    ASSERT_TRUE(controlPlace && viewerPlace);
    screenshot("opened");
    expectClearOfEachOther("first start", *controlPlace, *viewerPlace, {*check, *diffs, *comments});

    // A second viewer (New View, by its key) is weighed by the same rule: clear of the
    // tool windows (two of them kept above it would hide its own controls) and of the
    // first viewer's bars where the screen leaves room.
    ASSERT_TRUE(key(*viewer, "ctrl+n"));
    const std::optional<Placed> second =
        settled("second viewer", waitForWindow(viewTitle(kViewerTitle, 2), e2e::patient(20000)));
    ASSERT_TRUE(second);
    screenshot("second-viewer");
    printUnderToolWindows(*second, {*check, *diffs, *comments});
    expectClearOfEachOther("first start", *controlPlace, *viewerPlace, {*check, *diffs, *comments, *second});
    expectNoPlaceHidesLess(*second, *controlPlace, *viewerPlace, {*check, *diffs, *comments});
    ASSERT_TRUE(key(*waitForWindow(viewTitle(kViewerTitle, 2)), "ctrl+w"));
    ASSERT_TRUE(quitFrom(*control));

    // Text differences and Comments come back open; Document Check opens after them.
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    const std::optional<Placed> diffsAgain = settled("Text differences", waitForWindow("Text differences", 20000));
    const std::optional<Placed> commentsAgain = settled("Comments", waitForWindow("Comments", 20000));
    ASSERT_TRUE(diffsAgain && commentsAgain);
    controlPlace = settled("control", control);
    viewerPlace = settled("viewer", viewer);
    ASSERT_TRUE(controlPlace && viewerPlace);
    screenshot("restarted");
    // Where they were put back: the viewer's bars may be where the user chose to put
    // them, another tool window never.
    expectClearOfEachOther("after a restart", *controlPlace, *viewerPlace, {*diffsAgain, *commentsAgain}, false);
    ASSERT_TRUE(quitFrom(*control));
}

INSTANTIATE_TEST_SUITE_P(Screens, ToolWindowPlacesE2e,
                         ::testing::Values(QSize(1024, 768), QSize(1280, 800), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
