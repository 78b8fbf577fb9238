/*
 * Checks windows and the application object at the level a user meets them. Counting subclasses
 * override the close hook, so a test can compare closes made with closes reported. The application
 * tests build an App beside a FakeShell, which keeps the calls made to it as text, and read errors
 * back from there. The last test uses no fake: it installs the program's roles, starts the
 * start-up and turns the event loop itself until the finish signal arrives.
 */
#include "FakeShell.h"
#include "app/App.h"
#include "app/QuorvelApplication.h"
#include "app/AppRoles.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "windows/about/clsStartupWindowsRole.h"
#include "windows/workaroundWindow.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class CountingWindow final : public workaroundWindow {
public:
    int closes = 0;

protected:
    void Event_close() override { ++closes; }
};

class CountingDialog final : public workaroundDialog {
public:
    int closes = 0;

protected:
    void Event_close() override { ++closes; }
};

TEST(WorkaroundWindowTest, CloseByCodeRaisesTheCloseEventOncePerClose)
{
    CountingWindow window;
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.closes, 1);
    // Showing the window again makes the next close a new one, so the count must go from 1 to 2.
    window.show();
    window.close();
    EXPECT_EQ(window.closes, 2);
}

TEST(WorkaroundWindowTest, WindowWithoutAHandlerClosesQuietly)
{
    workaroundWindow window;
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST(WorkaroundWindowTest, DialogEndingByAcceptRejectOrCloseRaisesItOnce)
{
    for (int way = 0; way < 3; ++way) {
        CountingDialog dialog;
        // exec() blocks, so the ending is queued first and runs inside the dialog's own event
        // loop. The three ways may share code in QDialog, and a count of 2 would show one ending
        // reported twice.
        QTimer::singleShot(0, &dialog, [&dialog, way] {
            if (way == 0)
                dialog.accept();
            else if (way == 1)
                dialog.reject();
            else
                dialog.close();
        });
        dialog.exec();
        EXPECT_EQ(dialog.closes, 1) << "way " << way;
    }
}

TEST(QuorvelApplicationTest, ExceptionEscapingAnEventHandlerIsReportedNotFatal)
{
    FakeShell env;
    App app;
    const bool handled = QuorvelApplication::guardedNotify([]() -> bool { throw std::logic_error("bad state"); });
    EXPECT_FALSE(handled);
    ASSERT_EQ(env.callsStartingWith("errorReport").size(), 1);
    EXPECT_EQ(env.callsStartingWith("errorReport").first(), "errorReport std::logic_error|bad state");

    // A thrown int is no std::exception, so a handler catching that type alone would let it
    // through. The report count going from 1 to 2 shows it was caught as well.
    EXPECT_FALSE(QuorvelApplication::guardedNotify([]() -> bool { throw 42; }));
    EXPECT_EQ(env.callsStartingWith("errorReport").size(), 2);
    EXPECT_TRUE(QuorvelApplication::guardedNotify([] { return true; }));
}

}  // namespace

namespace {

TEST(AppMouseCursorTest, SettingClearingAndReplacingKeepOneOverride)
{
    FakeShell env;
    {
        App app;
        app.setMouseCursor(QCursor(Qt::OpenHandCursor));
        // Qt keeps override cursors on a stack. If this call pushed a second one, the single clear
        // below would uncover the open hand instead of leaving nullptr.
        app.setMouseCursor(QCursor(Qt::ClosedHandCursor));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
        EXPECT_EQ(app.MouseCursor()->shape(), Qt::ClosedHandCursor);
        app.setMouseCursor(std::nullopt);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        app.setMouseCursor(QCursor(Qt::SizeVerCursor));
    }
    // The application object takes its cursor with it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

// The start-up as the program wires it: the real about box's role, the real
// application object, and the real control window coming up at its end.
TEST(StartupWiring, TheInstalledAboutBoxCompletesTheStartUpAndTheControlWindowComes)
{
    const auto app = std::make_shared<App>();
    AppRoles::installProgramRoles(app);
    ASSERT_NE(dynamic_cast<clsStartupWindowsRole *>(&modRoles::get<ifStartupWindowsRole>()), nullptr);
    QWidget *control = modRoles::get<ifControlWindowRole>().controlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isVisible());

    bool finished = false;
    // Connected before the start-up begins, so a signal sent during the call itself is not missed.
    QObject::connect(app.get(), &App::startupFinished, [&] { finished = true; });
    modRoles::get<ifStartupWindowsRole>().aboutBoxDoStartup();
    QElapsedTimer waited;
    waited.start();
    while (!finished && waited.elapsed() < 60000)  // only a hang is this slow
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(app->mControlWindowShowing);
    AppRoles::removeProgramRoles();
}
