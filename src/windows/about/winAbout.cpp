/*
 * Builds one fixed-size dialog and runs it modally as either the About box or the splash. doAbout
 * and doStartup set mDoingStartup, which key, mouse and close handlers consult, and then call
 * runModal. In About mode a key or a mouse release closes the window; in splash mode only
 * Timer1_Action gets a close through. The window serves a single run: theWindow is cleared when it
 * closes, and runModal schedules its deletion after exec returns. Start-up continues in
 * completeStartup, which needs no window.
 */
#include "windows/about/winAbout.h"

#include "controls/modNamedPictures.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifUpdateRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "windows/about/ProgressWheel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <exception>

namespace {

// The pointer doesn't own the window. QPointer turns null by itself when the window is deleted, so
// instance() then builds a new one instead of returning a dangling reference.
QPointer<winAbout> &theWindow()
{
    static QPointer<winAbout> window;
    return window;
}

// Read once, when CreateControls sets the timer's interval, so a new period reaches only a window
// built afterwards.
std::chrono::milliseconds &splashPeriod()
{
    static std::chrono::milliseconds period{2500};
    return period;
}

void blackText(QLabel *label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

// Pressing one of these keys alone must not count as "any key", or the About box would close as
// soon as Shift went down.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

}  // namespace

winAbout &winAbout::instance()
{
    if (!theWindow()) {
        auto *window = new winAbout();
        theWindow() = window;
        // One built but never shown goes with the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return *theWindow();
}

winAbout *winAbout::existing() { return theWindow().data(); }

void winAbout::setSplashPeriodForTesting(std::chrono::milliseconds period) { splashPeriod() = period; }

QString winAbout::versionTemplate()
{
    return QStringLiteral("Quorvel 4\nVersion ^1\nBuilt: ^2");
}

winAbout::winAbout()
{
    // The order matters: Event_Open adjusts the controls, so they must exist by then.
    Layout();
    CreateControls();
    Event_Open();
}

void winAbout::Layout()
{
    setObjectName(QStringLiteral("winAbout"));
    setWindowTitle(QStringLiteral("About Quorvel"));
    setModal(true);
    // A title bar to move it by, and no close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(400, 250);
    // On an available area of 1920 by 1080 at 0, 0 the 400 by 250 window lands at 760, 415. With
    // no primary screen the window is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void winAbout::CreateControls()
{
    mStaticText1 = new QLabel(versionTemplate(), this);
    mStaticText1->setObjectName(QStringLiteral("StaticText1"));
    mStaticText1->setGeometry(160, 26, 220, 105);
    mStaticText1->setFont(modV4Globals::smallSystemFont());
    mStaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mStaticText1->setTextFormat(Qt::PlainText);
    mStaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    blackText(mStaticText1);
    // Must follow the creation of the label with the template, because the handler reads the
    // label's text and fills its placeholders.
    StaticText1_Open();

    mCanvas1 = new QLabel(this);
    mCanvas1->setObjectName(QStringLiteral("Canvas1"));
    mCanvas1->setGeometry(20, 26, 128, 128);
    mCanvas1->setFocusPolicy(Qt::NoFocus);
    mCanvas1->setPixmap(QPixmap::fromImage(modNamedPictures::namedPicture(QStringLiteral("Icon_4_128"))));

    mPushButton1 = new QPushButton(QStringLiteral("OK"), this);
    mPushButton1->setObjectName(QStringLiteral("PushButton1"));
    mPushButton1->setGeometry(232, 205, 80, 22);
    mPushButton1->setDefault(true);
    // Every other key is the window's: it closes the About box.
    mPushButton1->setFocusPolicy(Qt::NoFocus);
    connect(mPushButton1, &QPushButton::clicked, this, &winAbout::PushButton1_Action);
    PushButton1_Open();

    mTimer1 = new QTimer(this);
    mTimer1->setObjectName(QStringLiteral("Timer1"));
    mTimer1->setSingleShot(true);
    mTimer1->setInterval(splashPeriod());
    connect(mTimer1, &QTimer::timeout, this, &winAbout::Timer1_Action);

    mProgressWheel1 = new ProgressWheel(this);
    mProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    mProgressWheel1->setGeometry(226, 197, 16, 16);

    // Wider than the form's 92, so the text is whole in any small font.
    mStaticText2 = new QLabel(QStringLiteral("Initializing..."), this);
    mStaticText2->setObjectName(QStringLiteral("StaticText2"));
    mStaticText2->setGeometry(251, 195, 130, 20);
    mStaticText2->setFont(modV4Globals::smallSystemFont());
    mStaticText2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    blackText(mStaticText2);

    mStBeta = new QLabel(QStringLiteral("BETA VERSION"), this);
    mStBeta->setObjectName(QStringLiteral("stBeta"));
    mStBeta->setGeometry(1, 182, 174, 31);
    QFont beta = modV4Globals::systemFont();
    beta.setPointSizeF(18);
    beta.setBold(true);
    mStBeta->setFont(beta);
    mStBeta->setAlignment(Qt::AlignCenter);
    mStBeta->setWordWrap(true);
    blackText(mStBeta);
    mStBeta->hide();
    stBeta_Open();
}

void winAbout::StaticText1_Open()
{
    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    QString text = mStaticText1->text();
    // The marks are replaced in turn, so a "^2" inside the version text would be replaced by the
    // next step too. Version 4.1 gives "Version 4.1 " with a blank at the end.
    text.replace(QStringLiteral("^1"), app.appShortVersion() + QLatin1Char(' '));
    text.replace(QStringLiteral("^2"), app.appBuildDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    mStaticText1->setText(text);
}

void winAbout::PushButton1_Open() { modV4Globals::setControlSize(mPushButton1, modV4Globals::Small); }

void winAbout::PushButton1_Action()
{
    // Closing comes first, but this slot runs inside exec: the code after exec in runModal, which
    // shows the floaters again, waits until the slot has returned.
    close();
    if (modRoles::get<ifWindowRegistryRole>().getViewerWindowCount() != 0)
        return;
    // Hidden and shown again, the control window comes to the front (made anew
    // when it had been closed).
    ifControlWindowRole &control = modRoles::get<ifControlWindowRole>();
    control.hideControlWindow();
    control.showControlWindow();
}

void winAbout::Timer1_Action()
{
    // Must be set before close(): closeEvent would otherwise ignore the request, and the
    // single-shot timer would not fire again, so the splash would stay up.
    mTimerFired = true;
    close();
}

void winAbout::stBeta_Open() { mStBeta->setVisible(modRoles::get<ifApplicationRole>().appStageCode() == 2); }

void winAbout::Event_Open() { modV4ClassExtenders::adjustControls(this); }

bool winAbout::Event_KeyDown(const QString &)
{
    // Closing this way or by the mouse skips PushButton1_Action, so the control window is not
    // brought forward.
    if (!mDoingStartup)
        close();
    return false;
}

// The press is only accepted; closing waits for the release.
bool winAbout::Event_MouseDown() { return true; }

void winAbout::Event_MouseUp()
{
    if (!mDoingStartup)
        close();
}

// The tests go from the narrowest case to the widest. The splash swallows every key, Return and
// Enter click the OK button, a lone modifier is passed over, and what remains, Escape included,
// closes the box through Event_KeyDown. The base class is not called, so the dialog's own key
// handling does not apply.
void winAbout::keyPressEvent(QKeyEvent *event)
{
    if (mDoingStartup) {
        event->accept();  // Escape and Return included: the splash waits for its timer
        return;
    }
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && mPushButton1->isVisible()) {
        mPushButton1->click();  // the default button
        return;
    }
    if (isModifierOnly(event->key())) {
        event->ignore();
        return;
    }
    event->setAccepted(Event_KeyDown(event->text()));
}

void winAbout::mousePressEvent(QMouseEvent *event) { event->setAccepted(Event_MouseDown()); }

void winAbout::mouseReleaseEvent(QMouseEvent *event)
{
    Event_MouseUp();
    event->accept();
}

void winAbout::closeEvent(QCloseEvent *event)
{
    if (mDoingStartup && !mTimerFired) {
        event->ignore();
        return;
    }
    workaroundDialog::closeEvent(event);
}

void winAbout::Event_close()
{
    // Compared with this first, so that a late close can't clear the entry of a newer window.
    if (theWindow() == this)
        theWindow() = nullptr;
    // During a modal run the deletion is left to runModal, which still uses the object after exec
    // returns.
    if (!mInModalRun)
        deleteLater();
}

void winAbout::runModal()
{
    modRoles::get<ifApplicationRole>().showHideFloaters(false);
    // Has to surround exec exactly: Event_close reads it to decide who schedules the deletion.
    mInModalRun = true;
    exec();
    mInModalRun = false;
    modRoles::get<ifApplicationRole>().showHideFloaters(true);
    // Closing destroys the window: the next use builds a new one.
    if (theWindow() == this)
        theWindow() = nullptr;
    // Deletion is deferred to the event loop, so the callers up the stack can still return through
    // this object.
    deleteLater();
}

void winAbout::doAbout()
{
    // Also catches a request made while the splash is up: the splash is raised and stays a splash,
    // and no second exec is started on the same window.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    mProgressWheel1->setVisible(false);
    mStaticText2->setVisible(false);
    mPushButton1->setVisible(true);
    // Needed before runModal, since the key, mouse and close handlers refuse to close the window
    // while this is true.
    mDoingStartup = false;
    setWindowTitle(QStringLiteral("About Quorvel"));
    runModal();
}

void winAbout::doStartup()
{
    modDebug::specialDebug(QStringLiteral("Entered winAbout.doStartup"));
    mProgressWheel1->setVisible(true);
    mStaticText2->setVisible(true);
    mPushButton1->setVisible(false);
    mDoingStartup = true;
    setWindowTitle(QStringLiteral("Welcome to Quorvel 4"));
    // Started before runModal because exec blocks until the window closes; the timeout is
    // delivered by exec's own event loop. Started any later, nothing would end the splash.
    mTimer1->start();
    runModal();
    completeStartup();
}

void winAbout::completeStartup()
{
    // A due check starts here and runs in the background: the windows open at once.
    try {
        // The second handler takes what is not derived from std::exception. Both only log, so
        // startupComplete below is reached whatever the check throws.
        modRoles::get<ifUpdateRole>().checkForUpdatesIfNecessary();
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("winAbout.doStartup - the update check failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        modDebug::debug(QStringLiteral("winAbout.doStartup - the update check failed with an unknown exception"));
    }
    // Outside the try block: an exception from here goes on to the caller and is not logged as a
    // failed update check.
    modRoles::get<ifApplicationRole>().startupComplete();
}
