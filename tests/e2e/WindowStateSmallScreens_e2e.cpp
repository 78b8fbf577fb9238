// Where windows open under a window manager (openbox) on screens smaller than the
// windows' forms, at 1024 x 768 and 1280 x 800: at the first start and at a start after
// the control window was left at (100, 120) on a 1600 x 1000 screen, every window lies
// on the screen (a frame passes an edge by its border at most), the control window
// whole, and the viewer beside the control window where it fits at its minimum width,
// else where it covers the control window least. Each run prints its windows' frames.
// With Document Check and Comments open (both kept above the other windows), neither
// "Cust. Crop" nor the Export save dialog lies under a window of ours.
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <iostream>

namespace {

const QString kViewerTitle = QStringLiteral("a / b @ 100 %");
// "Check All Pages" in the control window's content.
const QRect kCheckAllPages(16, 254, 105, 22);
// The viewer's smallest client width (its content's minimum).
constexpr int kViewerMinimumWidth = 732;
// The side border the program takes for a window not framed yet.
constexpr int kGuessedBorder = 4;

std::string describe(const QRect &r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class SmallScreenE2e : public e2e::ProgramWindowsE2e, public ::testing::WithParamInterface<QSize> {
protected:
    QSize screenSize() const override { return GetParam(); }

    void SetUp() override
    {
        ProgramWindowsE2e::SetUp();
        if (!HasFatalFailure())
            e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    }

    QString prefsPath() const
    {
        return QDir(const_cast<SmallScreenE2e *>(this)->program().home())
            .filePath(".local/share/Varnholt Systems/Quorvel/Varnholt Systems Quorvel 4.plist");
    }

    // Sets integer entries of the preferences file the last run wrote, as a run on
    // another screen would have left them.
    bool storePlaces(const QMap<QString, int> &entries)
    {
        QFile file(prefsPath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const QRegularExpression entry("(<key>" + it.key() + "</key>\\s*<integer>)-?\\d+(</integer>)");
            if (!text.contains(entry))
                return false;
            text.replace(entry, "\\1" + QString::number(it.value()) + "\\2");
        }
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
    }

    // On the screen, a border of 1 allowed past each edge but the top.
    void expectOnScreen(const char *name, const QRect &frame)
    {
        EXPECT_TRUE(QRect(QPoint(-1, 0), screenSize() + QSize(2, 1)).contains(frame))
            << name << " " << describe(frame) << " on " << screenSize().width() << "x" << screenSize().height();
    }

    // The control window and the viewer on the screen, the viewer beside the control
    // window where the room beside it takes the viewer at its minimum, else as narrow
    // as it may be against the screen's edge, below the control window's title bar.
    void expectControlAndViewer(const QRect &control, const QRect &viewer, const QRect &viewerClient, int titleBar)
    {
        expectOnScreen("control window", control);
        expectOnScreen("viewer", viewer);
        const int room = std::max(screenSize().width() - control.right() - 1, control.left());
        if (room >= kViewerMinimumWidth + (viewer.width() - viewerClient.width())) {
            EXPECT_FALSE(viewer.intersects(control)) << describe(viewer) << " over " << describe(control);
        } else {
            // Against the edge: within the border the program guesses before the frame is known.
            EXPECT_EQ(viewerClient.width(), kViewerMinimumWidth);
            EXPECT_GE(viewer.right(), screenSize().width() - 1 - kGuessedBorder) << describe(viewer);
            EXPECT_GT(viewer.top(), control.top() + titleBar - 1) << "over the control window's title bar";
        }
    }

    void print(const char *when, const char *name, const QRect &frame)
    {
        std::cout << screenSize().width() << "x" << screenSize().height() << " " << when << " " << name << " "
                  << describe(frame) << "\n";
    }
};

TEST_P(SmallScreenE2e, TheFirstStartAndAStartAfterALargerScreenPutEveryWindowOnTheScreen)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer);
    std::optional<QRect> controlFrame = settledFrame(*control), viewerFrame = settledFrame(*viewer);
    ASSERT_TRUE(controlFrame && viewerFrame);
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);
    screenshot("first-start");
    const int titleBar = control->rect.top() - controlFrame->top();
    print("first", "control", *controlFrame);
    print("first", "viewer", *viewerFrame);
    expectControlAndViewer(*controlFrame, *viewerFrame, viewer->rect, titleBar);

    // Each floating window opened alone: on the screen and clear of the control window;
    // one wider at its minimum than the room beside it against the screen's far edge,
    // below the control window's title bar.
    const auto opens = [&](const char *name, std::optional<e2e::Window> window) {
        ASSERT_TRUE(window) << name << " did not open: " << qPrintable(program().output());
        const std::optional<QRect> frame = settledFrame(*window);
        ASSERT_TRUE(frame);
        screenshot(QString::fromLatin1(name).replace(' ', '-'));
        print("first", name, *frame);
        expectOnScreen(name, *frame);
        const bool clear = !frame->intersects(*controlFrame);
        const bool atTheEdge = frame->right() >= screenSize().width() - 1 - kGuessedBorder &&
                               frame->top() >= controlFrame->top() + titleBar;
        EXPECT_TRUE(clear || atTheEdge) << name << " " << describe(*frame);
        EXPECT_TRUE(clear || screenSize().width() - controlFrame->right() - 1 < frame->width())
            << name << " covers the control window with room beside it: " << describe(*frame);
        ASSERT_TRUE(closeWindow(*window) && waitForWindowGone(*window));
    };
    ASSERT_TRUE(waitUntil([&] { return controlButtonEnabled(*control, kCheckAllPages); }, 20000, 300));
    ASSERT_TRUE(clickControl(*control, kCheckAllPages.center()));
    opens("Document Check", waitForWindow("Document Check"));
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
    opens("Text differences", waitForWindow("Text differences"));
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    opens("Comments", waitForWindow("Comments"));
    ASSERT_TRUE(quitFrom(*control));

    // As a run on 1600 x 1000 leaves them: the control window moved to (100, 120), the
    // viewer beside it at its form's size.
    ASSERT_TRUE(storePlaces({{"winMainLeft", 100},
                             {"winMainTop", 120},
                             {"winViewer_0_Left", 470},
                             {"winViewer_0_Top", 120},
                             {"winViewer_0_Width", 940},
                             {"winViewer_0_Height", 779}}))
        << qPrintable(prefsPath());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer);
    controlFrame = settledFrame(*control);
    viewerFrame = settledFrame(*viewer);
    ASSERT_TRUE(controlFrame && viewerFrame);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer);
    screenshot("restored");
    print("restored", "control", *controlFrame);
    print("restored", "viewer", *viewerFrame);
    expectControlAndViewer(*controlFrame, *viewerFrame, viewer->rect, titleBar);
    // The control window's every row in reach: its whole frame is on the screen.
    EXPECT_EQ(controlFrame->height(), titleBar + control->rect.height() + 1);
    ASSERT_TRUE(quitFrom(*control));
}

// The windows a user opens one after another, and the two modal dialogs opened over
// them: no window of ours lies over a dialog's frame, and the windows kept above are
// back where they were once it closes.
class WalkE2e : public SmallScreenE2e {
protected:
    std::optional<QRect> framed(const char *when, const char *name, const std::optional<e2e::Window> &window)
    {
        if (!window)
            return std::nullopt;
        const std::optional<QRect> frame = settledFrame(*window);
        if (frame) {
            print(when, name, *frame);
            expectOnScreen(name, *frame);
        }
        return frame;
    }

    // Document Check's and Comments' frames while no dialog is up, to be had back.
    void expectBack(const e2e::Window &check, const QRect &checkFrame, const e2e::Window &comments,
                    const QRect &commentsFrame, const char *after)
    {
        // Put back once the dialog has gone, which on a busy machine may take a while.
        waitUntil([&] {
            const std::optional<e2e::Window> c = refreshed(check), m = refreshed(comments);
            return c && m && frameRect(*c) == checkFrame && frameRect(*m) == commentsFrame;
        });
        EXPECT_EQ(settledFrame(check), checkFrame) << "Document Check after " << after;
        EXPECT_EQ(settledFrame(comments), commentsFrame) << "Comments after " << after;
    }
};

TEST_P(WalkE2e, NoWindowOfOursLiesOverAModalDialog)
{
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow(kViewerTitle, 20000);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(framed("walk", "control", control) && framed("walk", "viewer", viewer));
    control = refreshed(*control);
    viewer = refreshed(*viewer);

    ASSERT_TRUE(waitUntil([&] { return controlButtonEnabled(*control, kCheckAllPages); }, 20000, 300));
    ASSERT_TRUE(clickControl(*control, kCheckAllPages.center()));
    const std::optional<e2e::Window> check = waitForWindow("Document Check");
    const std::optional<QRect> checkFrame = framed("walk", "Document Check", check);
    ASSERT_TRUE(checkFrame) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
    ASSERT_TRUE(framed("walk", "Text differences", waitForWindow("Text differences")));
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    const std::optional<e2e::Window> comments = waitForWindow("Comments");
    const std::optional<QRect> commentsFrame = framed("walk", "Comments", comments);
    ASSERT_TRUE(commentsFrame);
    ASSERT_TRUE(key(*control, "alt+h"));
    QThread::msleep(300);
    ASSERT_TRUE(key(*control, "Return"));
    const std::optional<e2e::Window> help = waitForWindow("Quorvel Help [LOCAL]", 15000);
    ASSERT_TRUE(framed("walk", "Help", help)) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+n"));
    waitUntil([&] { return viewerWindows(kViewerTitle).size() == 2; }, 15000);
    const std::vector<e2e::Window> viewers = viewerWindows(kViewerTitle);
    for (const e2e::Window &v : viewers)
        if (v.id != viewer->id)
            framed("walk", "second viewer", v);
    EXPECT_EQ(viewers.size(), 2u);
    screenshot("walk-before-dialogs");

    // "Cust. Crop" (261, 567 in the control window's content, 70 x 22), which a viewer
    // may cover on a small screen as the user would find it.
    ASSERT_TRUE(raiseWindow(*control));
    ASSERT_TRUE(clickControl(*control, {261 + 35, 567 + 11}));
    const std::optional<e2e::Window> crop = waitForWindow("Drag a Comparison Rectangle");
    ASSERT_TRUE(framed("walk", "Cust. Crop", crop)) << qPrintable(program().output());
    screenshot("cust-crop");
    const QStringList overCrop = windowsOver(*crop);
    EXPECT_TRUE(overCrop.isEmpty()) << "over Cust. Crop: " << qPrintable(overCrop.join("; "));
    ASSERT_TRUE(key(*crop, "Escape"));
    ASSERT_TRUE(waitForWindowGone(*crop));
    expectBack(*check, *checkFrame, *comments, *commentsFrame, "Cust. Crop");

    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer && raiseWindow(*viewer));
    ASSERT_TRUE(key(*viewer, "ctrl+e"));
    const std::optional<e2e::Window> save = waitForWindow("Export Comparison Result");
    ASSERT_TRUE(framed("walk", "Export save dialog", save)) << qPrintable(program().output());
    screenshot("export-save-dialog");
    const QStringList overSave = windowsOver(*save);
    EXPECT_TRUE(overSave.isEmpty()) << "over the Export save dialog: " << qPrintable(overSave.join("; "));
    ASSERT_TRUE(key(*save, "Escape"));
    ASSERT_TRUE(waitForWindowGone(*save));
    expectBack(*check, *checkFrame, *comments, *commentsFrame, "the save dialog");
    ASSERT_TRUE(quitFrom(*control));
}

INSTANTIATE_TEST_SUITE_P(Screens, WalkE2e,
                         ::testing::Values(QSize(1024, 768), QSize(1280, 800), QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenE2e, ::testing::Values(QSize(1024, 768), QSize(1280, 800)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
