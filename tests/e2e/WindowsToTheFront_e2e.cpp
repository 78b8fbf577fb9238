// What the user opens comes to the front with the keys, however it was asked for: Help
// from the control window's and the viewer's Help menu (the first opening answers the
// alert that the online guide is not there), Text differences and Comments by the
// viewer's check box, and by their key and the View menu in the viewer and in the
// control window, Document Check by a click on "Check All Pages" and by Tab and Space
// alone, and a second viewer by the View menu and its key in either window. Under openbox at 1024 x 768, 1280 x 800 and 1600 x 1000, each window opened has
// the X input focus and no window of ours lies over it (but the ones kept above all
// others, Document Check and Comments, over one that is not). Two runs a screen.
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <iostream>

namespace {

const QMap<QString, QString> kDialogsShown{{"QUORVEL_TEST_DIALOGS", "1"}};
const QString kViewerTitle = QStringLiteral("a / b @ 100 %");
const QString kHelpTitle = QStringLiteral("Quorvel Help [LOCAL]");
const QStringList kKeptAbove{QStringLiteral("Document Check"), QStringLiteral("Comments")};
// "Check All Pages" in the control window's content.
const QRect kCheckAllPages(16, 254, 105, 22);
// The viewer's check boxes, from its content's left and bottom edges.
const QPoint kCommentsBox(161 + 10, 37 - 10);
const QPoint kTextDifferencesBox(247 + 10, 37 - 10);

// More than the control window has controls: Tab comes round to every one.
constexpr int kMostTabs = 40;

using Param = std::tuple<QSize, int>;

class WindowsToTheFrontE2e;

// One way of opening one window: what is pressed where, the title it comes up with,
// and how it is closed again for the next.
struct OpenCase {
    const char *name;
    QString title;
    std::function<bool(WindowsToTheFrontE2e &)> open;
    std::function<bool(WindowsToTheFrontE2e &, const e2e::Window &)> close;
};

class WindowsToTheFrontE2e : public e2e::ProgramWindowsE2e, public ::testing::WithParamInterface<Param> {
public:
    QSize screenSize() const override { return std::get<0>(GetParam()); }

    std::optional<e2e::Window> control, viewer;
    using ProgramWindowsE2e::clickControl;
    using E2eTest::closeWindow;
    using E2eTest::key;

    // The opener active, as the user left it by a click.
    bool inFront(const e2e::Window &window)
    {
        const std::optional<e2e::Window> now = refreshed(window);
        if (!now || !raiseWindow(*now) || !xdotool({"windowfocus", "--sync", now->id}).ok)
            return false;
        QThread::msleep(300);
        return true;
    }

    // Keys pressed wherever the keys are now, as a user types on.
    bool keysOn(const QString &keys)
    {
        return xdotool(QStringList{"key", "--delay", "20"} + keys.split(' ', Qt::SkipEmptyParts)).ok;
    }

    // A menu of the window's menu bar opened by its Alt key, then keys within it.
    bool fromMenu(const e2e::Window &window, const char *alt, const char *keys)
    {
        if (!inFront(window) || !key(window, alt))
            return false;
        QThread::msleep(400);
        return keysOn(keys);
    }

    bool clickViewerBox(QPoint fromBottomLeft)
    {
        const std::optional<e2e::Window> now = refreshed(*viewer);
        return now && inFront(*now) && click(*now, {fromBottomLeft.x(), now->rect.height() - fromBottomLeft.y()});
    }

    // The alert the first opening of Help raises (no online guide is set), answered by
    // Return as the user answers it; none on a later opening.
    void answerSourceQuestion()
    {
        if (mSourceAnswered)
            return;
        const std::optional<e2e::Window> alert = waitForWindow("Quorvel", e2e::patient(8000));
        ASSERT_TRUE(alert) << "no alert about the online guide: " << qPrintable(program().output());
        ASSERT_TRUE(keysOn("Return"));
        ASSERT_TRUE(waitForWindowGone(*alert));
        mSourceAnswered = true;
    }

    // The program's windows over this one, leaving out the windows kept above all others
    // where this one is not one of them.
    QStringList coveredBy(const e2e::Window &window, const QString &title)
    {
        QStringList over = windowsOver(window);
        if (!kKeptAbove.contains(title))
            over.removeIf([](const QString &w) {
                return std::any_of(kKeptAbove.begin(), kKeptAbove.end(), [&w](const QString &t) { return w.startsWith(t + ' '); });
            });
        return over;
    }

    // Tab in the control window until the ring stands around "Check All Pages", from
    // wherever the focus is (round all its controls at most). Every
    // Tab moves the ring: each picture is waited for until it differs from the one
    // before, so a ring painted late is not counted twice.
    bool tabToCheckAll()
    {
        QImage before = controlPicture(*control, "before-tab");
        for (int tabs = 0; tabs < kMostTabs; ++tabs) {
            if (!keysOn("Tab"))
                return false;
            const QImage shot = waitForPicture(*control, QStringLiteral("tab-%1").arg(tabs + 1), [&](const QImage &s) {
                return s.height() >= kControlContentHeight &&
                       s.copy(0, s.height() - kControlContentHeight, s.width(), kControlContentHeight) != before;
            });
            if (shot.isNull())
                return false;
            before = shot.copy(0, shot.height() - kControlContentHeight, shot.width(), kControlContentHeight);
            if (ringAround(before, kCheckAllPages.adjusted(-2, -2, 2, 2)) > 100)
                return true;
        }
        return false;
    }

    bool checkAllEnabled()
    {
        return waitUntil([&] { return controlButtonEnabled(*control, kCheckAllPages); }, e2e::patient(30000), 300);
    }

    void walk(const OpenCase &c)
    {
        SCOPED_TRACE(c.name);
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(c.open(*this)) << c.name << ": the steps that open it failed";
        if (c.title == kHelpTitle)
            answerSourceQuestion();
        if (HasFatalFailure())
            return;
        const std::optional<e2e::Window> opened = waitForWindow(c.title, 15000);
        ASSERT_TRUE(opened) << c.name << " did not open: " << qPrintable(program().output());
        QStringList over;
        QString focused;
        const bool front = waitUntil(
            [&] {
                focused = focusedWindow();
                over = coveredBy(*opened, c.title);
                return focused == opened->id && over.isEmpty();
            },
            e2e::patient(5000), 50);
        const QString shot = QString::fromLatin1(c.name).replace(' ', '-');
        screenshot(shot);
        std::cout << screenSize().width() << "x" << screenSize().height() << " " << c.name << ": "
                  << (front ? "in front with the keys after " + std::to_string(took.elapsed()) + " ms"
                            : std::string("not in front"))
                  << "\n";
        EXPECT_EQ(focused, opened->id) << c.name << ": the keys are in "
                                        << xdotool({"getwindowname", focused}).out.trimmed().constData();
        EXPECT_TRUE(over.isEmpty()) << c.name << " lies under " << qPrintable(over.join("; "));
        ASSERT_TRUE(c.close(*this, *opened)) << c.name << " did not close";
        ASSERT_TRUE(waitForWindowGone(*opened, e2e::patient(5000))) << c.name << " is still up";
        QThread::msleep(300);
    }

private:
    bool mSourceAnswered = false;
};

bool closeIt(WindowsToTheFrontE2e &w, const e2e::Window &window) { return w.closeWindow(window); }

// Close View, in the viewer itself.
bool closeView(WindowsToTheFrontE2e &w, const e2e::Window &window) { return w.key(window, "ctrl+w"); }

std::vector<OpenCase> cases(int group, bool viewerFirst)
{
    if (group == 0) {
        // The Help menu's first item; the one asked first meets the source question.
        std::vector<OpenCase> help{
            {"Help from the viewer's menu", kHelpTitle,
             [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.viewer, "alt+h", "Return"); }, closeIt},
            {"Help from the control window's menu", kHelpTitle,
             [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.control, "alt+h", "Return"); }, closeIt},
        };
        if (!viewerFirst)
            std::swap(help[0], help[1]);
        // The View menu (the control window's too: both carry the same menu bar and its
        // keys) opens on its first item; Up walks from its last: the one viewer's entry,
        // "Show File Drop Window", "Show Text Differences", "Show Comments".
        const std::vector<OpenCase> floating{
            {"Text differences by the check box", "Text differences",
             [](WindowsToTheFrontE2e &w) { return w.clickViewerBox(kTextDifferencesBox); }, closeIt},
            {"Text differences by the key", "Text differences",
             [](WindowsToTheFrontE2e &w) { return w.inFront(*w.viewer) && w.key(*w.viewer, "ctrl+shift+alt+t"); }, closeIt},
            {"Text differences from the View menu", "Text differences",
             [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.viewer, "alt+v", "Up Up Up Return"); }, closeIt},
            {"Text differences by the key in the control window", "Text differences",
             [](WindowsToTheFrontE2e &w) { return w.inFront(*w.control) && w.key(*w.control, "ctrl+shift+alt+t"); },
             closeIt},
            {"Text differences from the control window's View menu", "Text differences",
             [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.control, "alt+v", "Up Up Up Return"); }, closeIt},
            {"Comments by the check box", "Comments",
             [](WindowsToTheFrontE2e &w) { return w.clickViewerBox(kCommentsBox); }, closeIt},
            {"Comments by the key", "Comments",
             [](WindowsToTheFrontE2e &w) { return w.inFront(*w.viewer) && w.key(*w.viewer, "ctrl+shift+alt+c"); }, closeIt},
            {"Comments from the View menu", "Comments",
             [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.viewer, "alt+v", "Up Up Up Up Return"); }, closeIt},
            {"Comments by the key in the control window", "Comments",
             [](WindowsToTheFrontE2e &w) { return w.inFront(*w.control) && w.key(*w.control, "ctrl+shift+alt+c"); },
             closeIt},
            {"Comments from the control window's View menu", "Comments",
             [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.control, "alt+v", "Up Up Up Up Return"); }, closeIt},
        };
        help.insert(help.end(), floating.begin(), floating.end());
        return help;
    }
    const QString second = QStringLiteral("a / b (View 2) @ 100 %");
    return {
        {"Document Check by Tab and Space", "Document Check",
         [](WindowsToTheFrontE2e &w) {
             return w.checkAllEnabled() && w.inFront(*w.control) && w.tabToCheckAll() && w.keysOn("space");
         },
         closeIt},
        {"Document Check by a click", "Document Check",
         [](WindowsToTheFrontE2e &w) {
             return w.checkAllEnabled() && w.inFront(*w.control) && w.clickControl(*w.control, kCheckAllPages.center());
         },
         closeIt},
        {"A second viewer from the View menu", second,
         [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.viewer, "alt+v", "Return"); }, closeView},
        {"A second viewer by the key", second,
         [](WindowsToTheFrontE2e &w) { return w.inFront(*w.viewer) && w.key(*w.viewer, "ctrl+n"); }, closeView},
        {"A second viewer from the control window's View menu", second,
         [](WindowsToTheFrontE2e &w) { return w.fromMenu(*w.control, "alt+v", "Return"); }, closeView},
        {"A second viewer by the key in the control window", second,
         [](WindowsToTheFrontE2e &w) { return w.inFront(*w.control) && w.key(*w.control, "ctrl+n"); }, closeView},
    };
}

TEST_P(WindowsToTheFrontE2e, WhatTheUserOpensComesToTheFrontWithTheKeys)
{
    e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    ASSERT_TRUE(startWindowManager());
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}, kDialogsShown));
    control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    viewer = waitForWindow(kViewerTitle, e2e::patient(20000));
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    QThread::msleep(800);
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);

    const bool viewerFirst = screenSize().width() != 1280;
    for (const OpenCase &c : cases(std::get<1>(GetParam()), viewerFirst)) {
        walk(c);
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(quitFrom(*control));
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowsToTheFrontE2e,
                         ::testing::Combine(::testing::Values(QSize(1024, 768), QSize(1280, 800), QSize(1600, 1000)),
                                            ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<Param> &info) {
                             const QSize s = std::get<0>(info.param);
                             return std::to_string(s.width()) + "x" + std::to_string(s.height()) + "_group" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
