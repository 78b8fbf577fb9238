#include "app/ShellStandIns.h"

#include "app/App.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifUpdateRole.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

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
