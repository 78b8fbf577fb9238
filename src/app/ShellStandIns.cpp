/*
 * Runs the start-up sequence of the about box role: a modal splash unless waits are skipped, then
 * the update check, then the application's startupComplete. The application and update services
 * are reached through modRoles. makeSplash only builds and places the dialog; showing it and
 * timing its end are left to aboutBoxDoStartup.
 */
#include "app/ShellStandIns.h"

#include "app/App.h"
#include "controls/modNamedPictures.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "windows/help/winHelpViewer.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

// The parent dialog owns the label, so callers need the returned pointer only to name it.
QLabel *smallLabel(QDialog &parent, const QString &text, const QRect &place, Qt::Alignment align)
{
    auto *label = new QLabel(text, &parent);
    label->setFont(modV4Globals::smallSystemFont());
    label->setAlignment(align);
    label->setGeometry(place);
    return label;
}

}  // namespace

std::unique_ptr<QDialog> StandInAboutBox::makeSplash()
{
    auto splash = std::make_unique<QDialog>();
    splash->setWindowTitle(QStringLiteral("Welcome to Quorvel 4"));
    // CustomizeWindowHint turns off the default title bar buttons, leaving a title with no close
    // button asked for.
    splash->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    splash->setFixedSize(400, 250);

    auto *icon = new QLabel(splash.get());
    icon->setObjectName(QStringLiteral("Canvas1"));
    icon->setGeometry(20, 26, 128, 128);
    icon->setPixmap(QPixmap::fromImage(modNamedPictures::namedPicture(QStringLiteral("Icon_4_128"))));

    const QString version = QStringLiteral("Quorvel 4\nVersion %1 \nBuilt: %2")
                                .arg(App::getShortVersion(), App::BuildDate().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    smallLabel(*splash, version, QRect(160, 26, 220, 105), Qt::AlignHCenter | Qt::AlignTop)
        ->setObjectName(QStringLiteral("StaticText1"));
    // Wider than the form's 92, so the text is whole in any small font.
    smallLabel(*splash, QStringLiteral("Initializing..."), QRect(251, 195, 130, 20), Qt::AlignLeft | Qt::AlignVCenter)
        ->setObjectName(QStringLiteral("StaticText2"));

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), splash->size());
        // Centres on the available area, which leaves out panels and docks: with 1920 x 1080 free
        // from (0, 0), the top left corner lands at (760, 415).
        frame.moveCenter(screen->availableGeometry().center());
        splash->move(frame.topLeft());
    }
    return splash;
}

void StandInAboutBox::aboutBoxDoStartup()
{
    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    const bool waitsSkipped =
        qEnvironmentVariableIntValue("QUORVEL_TEST") == 1 || QGuiApplication::platformName() == "offscreen";
    if (!waitsSkipped) {
        const std::unique_ptr<QDialog> splash = makeSplash();
        // The splash is the timer's context, so if it is closed early, by Escape for instance, and
        // destroyed, the pending accept is dropped with it.
        QTimer::singleShot(2500, splash.get(), &QDialog::accept);
        app.showHideFloaters(false);
        // Blocks in a nested event loop until the splash closes, so the floaters stay hidden for
        // exactly that time.
        splash->exec();
        app.showHideFloaters(true);
    }
    modRoles::get<ifUpdateRole>().checkForUpdatesIfNecessary();
    app.startupComplete();
}

void StandInAboutBox::showHelpViewer() { modHelpViewer::showHelpViewer(); }
