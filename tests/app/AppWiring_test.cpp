// How parts plug into the shell: the command line, the roles installed at start-up,
// and a window wired in with one registration.
#include "FakeShell.h"
#include "app/App.h"
#include "app/AppCommandLine.h"
#include "app/AppRoles.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "windows/workaroundWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(AppCommandLineTest, OptionsDocumentsAndTheEndOfOptions)
{
    const QString cwd = QDir::currentPath();
    const struct {
        QStringList args;
        bool debug;
        QStringList documents;
        QStringList unknown;
    } cases[] = {
        {{"quorvel"}, false, {}, {}},
        {{"quorvel", "a.pdf", "/x/b.pdf"}, false, {cwd + "/a.pdf", "/x/b.pdf"}, {}},
        {{"quorvel", "--debug", "a.pdf"}, true, {cwd + "/a.pdf"}, {}},
        {{"quorvel", "-x", "--debugx", "a.pdf"}, false, {cwd + "/a.pdf"}, {"-x", "--debugx"}},
        // After "--" names that look like options are documents, "--" included.
        {{"quorvel", "--", "-odd.pdf", "--debug", "--"}, false, {cwd + "/-odd.pdf", cwd + "/--debug", cwd + "/--"}, {}},
        // "-" alone is a file name; an empty argument is nothing.
        {{"quorvel", "-", ""}, false, {cwd + "/-"}, {}},
    };
    for (const auto &c : cases) {
        const AppCommandLine line = AppCommandLine::read(c.args);
        EXPECT_EQ(line.debug, c.debug) << qPrintable(c.args.join(' '));
        EXPECT_EQ(line.documents, c.documents) << qPrintable(c.args.join(' '));
        EXPECT_EQ(line.unknownOptions, c.unknown) << qPrintable(c.args.join(' '));
    }
}

TEST(AppRolesTest, StartupInstallsTheApplicationAndTheStandInsAndQuitRemovesThem)
{
    const auto app = std::make_shared<App>();
    AppRoles::installProgramRoles(app);
    EXPECT_EQ(&modRoles::get<ifApplicationRole>(), app.get());
    EXPECT_TRUE(modRoles::isInstalled<ifControlWindowRole>());
    // The control window is the real one.
    QWidget *window = modRoles::get<ifControlWindowRole>().controlWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Quorvel Control");
    modRoles::get<ifControlWindowRole>().showControlWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(app->mControlWindowShowing);
    // Windows read the version record through the role.
    auto &role = modRoles::get<ifApplicationRole>();
    EXPECT_EQ(role.appShortVersion(), "4.0.47.0");
    EXPECT_EQ(role.appBuildDate(), App::BuildDate());
    EXPECT_EQ(role.appStageCode(), 3);

    AppRoles::removeProgramRoles();
    EXPECT_FALSE(modRoles::isInstalled<ifApplicationRole>());
    EXPECT_FALSE(modRoles::isInstalled<ifControlWindowRole>());
    // What remains are the roles' own stand-ins, which do nothing harmful.
    EXPECT_FALSE(modRoles::get<ifApplicationRole>().IsQuiting());
    EXPECT_EQ(modRoles::get<ifControlWindowRole>().controlWindow(), nullptr);
}

// A new control window: its own class, one registration, and the shell shows it.
class TestControlWindow final : public workaroundWindow, public ifControlWindowRole {
public:
    void showControlWindow() override
    {
        show();
        modRoles::get<ifApplicationRole>().setFloaterShowing(ifApplicationRole::Floater::ControlWindow, true);
    }
    void hideControlWindow() override { hide(); }
    void loadPDF1(const std::optional<QString> &path) override { loaded << "1 " + path.value_or("-"); }
    void loadPDF2(const std::optional<QString> &path) override { loaded << "2 " + path.value_or("-"); }
    QWidget *controlWindow() override { return this; }
    QStringList loaded;
};

TEST(AppRolesTest, ANewWindowIsWiredWithOneRegistration)
{
    FakeShell shell;
    const auto app = std::make_shared<App>();
    const modRoles::ScopedRole<ifApplicationRole> appRole(app);
    const auto window = std::make_shared<TestControlWindow>();
    const modRoles::ScopedRole<ifControlWindowRole> registration(window);

    app->Event_Open();
    bool finished = false;
    QObject::connect(app.get(), &App::startupFinished, [&] { finished = true; });
    QElapsedTimer waited;
    waited.start();
    while (!finished && waited.elapsed() < 60000)  // only a hang is this slow
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(app->mControlWindowShowing);
    EXPECT_FALSE(shell.calls.contains("showControlWindow"));
}

}  // namespace
