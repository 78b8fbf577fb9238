#include "app/ShellStandIns.h"

#include "app/App.h"
#include "app/PlaceholderControlWindow.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifUpdateRole.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

StandInControlWindow::StandInControlWindow() = default;
StandInControlWindow::~StandInControlWindow() = default;

PlaceholderControlWindow &StandInControlWindow::window()
{
    if (!mWindow)
        mWindow = std::make_unique<PlaceholderControlWindow>();
    return *mWindow;
}

void StandInControlWindow::showControlWindow()
{
    window().show();
    window().raise();
    modRoles::get<ifApplicationRole>().setFloaterShowing(ifApplicationRole::Floater::ControlWindow, true);
}

void StandInControlWindow::hideControlWindow()
{
    if (mWindow)
        mWindow->hide();
}

namespace {
void load(qint64 pdfNum, const std::optional<QString> &path)
{
    const auto manager = modSingletonInstances::thePDFManager();
    if (!manager)
        return;
    if (path)
        pdfNum == 1 ? manager->setPDF1(*path) : manager->setPDF2(*path);
    manager->cancelAutoCheck(true);
}
}  // namespace

void StandInControlWindow::loadPDF1(const std::optional<QString> &path)
{
    load(1, path);
}

void StandInControlWindow::loadPDF2(const std::optional<QString> &path)
{
    load(2, path);
}

QWidget *StandInControlWindow::controlWindow()
{
    return &window();
}

void StandInAboutBox::aboutBoxDoStartup()
{
    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    const bool waitsSkipped =
        qEnvironmentVariableIntValue("QUORVEL_TEST") == 1 || QGuiApplication::platformName() == "offscreen";
    if (!waitsSkipped) {
        QDialog splash;
        splash.setWindowTitle("Welcome to Quorvel 4");
        auto *layout = new QVBoxLayout(&splash);
        layout->addWidget(new QLabel(QString("Quorvel %1").arg(App::getShortVersion()), &splash));
        QTimer::singleShot(2500, &splash, &QDialog::accept);
        app.showHideFloaters(false);
        splash.exec();
        app.showHideFloaters(true);
    }
    modRoles::get<ifUpdateRole>().checkForUpdatesIfNecessary();
    app.startupComplete();
}
