// The program's whole run, its own start-up and event loop included, inside the test:
// once its control window and first viewer are up, a user's step closes a window,
// and the program must still be running half a second later, until Quit ends it.
//
// Each case runs the program in a child process of its own: a process holds one
// QApplication, and the program's singletons last as long as the process.
#include "app/AppMain.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifMenuRole.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <ostream>

namespace {

QWidget *topLevelNamed(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name) && window->isVisible())
            return window;
    return nullptr;
}

QWidget *controlWindow() { return topLevelNamed("winController"); }
QWidget *viewer() { return topLevelNamed("winPDFviewer"); }

void untickKeepOneViewerOpen()
{
    if (QWidget *control = controlWindow())
        if (auto *box = control->findChild<QCheckBox *>("cbKeepViewerOpen"); box && box->isChecked())
            box->click();
}

// Cancels every modal dialog that comes up, as a user pressing Escape would.
void cancelDialogsAsTheyCome()
{
    auto *canceller = new QTimer(qApp);
    QObject::connect(canceller, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    canceller->start(50);
}

// The step a case takes inside the run, and what the run found.
std::function<void()> gStep;
bool gRunningAfterTheStep = false;

void afterTheStep()
{
    QTimer::singleShot(500, qApp, [] {
        gRunningAfterTheStep = controlWindow() != nullptr;
        if (!gRunningAfterTheStep)
            std::fprintf(stderr, "the control window is gone\n");
        // The user's Quit, as the File menu gives it.
        if (QAction *quit = modRoles::get<ifMenuRole>().menuItemNamed("FileQuit"))
            quit->trigger();
        else
            QCoreApplication::exit(4);
    });
}

// Once start-up shows the control window and its viewer, the step runs.
void driveTheRun()
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (!controlWindow() || !viewer())
            return;
        poll->stop();
        gStep();
        afterTheStep();
    });
    poll->start(50);
    // Start-up takes well under a second here, seconds on a loaded machine; a hung run
    // ends rather than waits.
    QTimer::singleShot(120000, qApp, [] { QCoreApplication::exit(5); });
}

// Runs the program in a child with step as the user's action; the child's exit code:
// 0 when the program kept running after the step and then quit cleanly.
int runWith(std::function<void()> step)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A new user's start: every per-user folder in a scratch home, nobody at the
        // screen (alerts are logged, start-up does not wait for the splash).
        QTemporaryDir home;
        if (!home.isValid())
            _exit(6);
        const QByteArray h = home.path().toUtf8();
        qputenv("HOME", h);
        qputenv("XDG_CONFIG_HOME", h + "/.config");
        qputenv("XDG_DATA_HOME", h + "/.local/share");
        qputenv("XDG_CACHE_HOME", h + "/.cache");
        qputenv("XDG_RUNTIME_DIR", h);  // made 0700
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QUORVEL_TEST", "1");
        gStep = std::move(step);
        // Called from QCoreApplication's constructor; the loop runs later.
        qAddPreRoutine([] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &driveTheRun, Qt::QueuedConnection);
        });
        static char name[] = "quorvel";
        char *argv[] = {name, nullptr};
        int argc = 1;
        const int code = quorvelMain(argc, argv);
        std::fflush(nullptr);
        home.remove();
        _exit(gRunningAfterTheStep ? code : 50);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct LifeCase {
    const char *name;
    std::function<void()> step;
};

void PrintTo(const LifeCase &c, std::ostream *os) { *os << c.name; }

class ProgramLifeTest : public ::testing::TestWithParam<LifeCase> {};

TEST_P(ProgramLifeTest, TheProgramRunsOnUntilQuit)
{
    // 50: the program had ended by itself after the step.
    EXPECT_EQ(runWith(GetParam().step), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    WindowsClosed, ProgramLifeTest,
    ::testing::Values(
        // The box unticked with no documents loaded closes every viewer.
        LifeCase{"BoxUntickedClosesTheViewers", [] { untickKeepOneViewerOpen(); }},
        // With the box unticked (and, as here, nothing loaded) the last viewer may close.
        LifeCase{"LastViewerClosedWithTheBoxUnticked",
                 [] {
                     modV4Globals::gMaintainOneOpenWindow = false;
                     viewer()->close();
                 }},
        LifeCase{"ComparePdfsCancelledWithNoViewerOpen",
                 [] {
                     untickKeepOneViewerOpen();
                     cancelDialogsAsTheyCome();
                     modRoles::get<ifMenuRole>().menuItemNamed("FileOpen")->trigger();
                 }},
        LifeCase{"AlertDismissedWithNoViewerOpen",
                 [] {
                     untickKeepOneViewerOpen();
                     cancelDialogsAsTheyCome();
                     QMessageBox alert(QMessageBox::Warning, "Oops", "Something the user must hear of.");
                     alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
                     alert.exec();
                 }}),
    [](const ::testing::TestParamInfo<LifeCase> &info) { return std::string(info.param.name); });

}  // namespace
