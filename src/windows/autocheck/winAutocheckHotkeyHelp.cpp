/*
 * Keeps at most one help window alive and works out where it goes. The accessor builds the window
 * on demand and records it in a static guarded pointer; the constructor fills the label, starts a
 * one-shot timer and ties visibility to the application's state. The timer closes the window, and
 * an accepted close clears the pointer at once, so the next request builds a new window and does
 * not get the one waiting for deletion.
 */
#include "windows/autocheck/winAutocheckHotkeyHelp.h"

#include "foundation/modV4WindowPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// The guarded pointer turns null by itself when the window is destroyed, by whatever route, so the
// accessors never hand out a stale address.
QPointer<winAutocheckHotkeyHelp> &theWindow()
{
    static QPointer<winAutocheckHotkeyHelp> window;
    return window;
}

// Read once, when a window is constructed: a change reaches the next window and leaves a running
// timer alone.
std::chrono::milliseconds &lifetime()
{
    static std::chrono::milliseconds ms{8000};
    return ms;
}

}  // namespace

winAutocheckHotkeyHelp &winAutocheckHotkeyHelp::instance()
{
    if (!theWindow()) {
        auto *window = new winAutocheckHotkeyHelp();
        // Recorded before show(), so code that runs while the window is being shown already finds
        // it.
        theWindow() = window;
        // One that outlives the program's windows goes with the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
        window->show();
    }
    return *theWindow();
}

winAutocheckHotkeyHelp *winAutocheckHotkeyHelp::existing() { return theWindow().data(); }

void winAutocheckHotkeyHelp::setLifetimeForTesting(std::chrono::milliseconds ms) { lifetime() = ms; }

QString winAutocheckHotkeyHelp::storedLabelText()
{
    return QStringLiteral("^1-^2-Up-Arrow: Display Previous Page w/Diffs\n"
                          "^1-^2-Down-Arrow: Display Next Page w/Diffs\n"
                          "^1-Up-Arrow: Display Previous Page\n"
                          "^1-Down-Arrow: Display Next Page");
}

winAutocheckHotkeyHelp::winAutocheckHotkeyHelp()
{
    setObjectName(QStringLiteral("winAutocheckHotkeyHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown beside the list without taking the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Hotkey Help"));
    setFixedSize(358, 88);

    auto *content = new QWidget(this);
    setCentralWidget(content);
    mLabel1 = new QLabel(content);
    mLabel1->setObjectName(QStringLiteral("Label1"));
    mLabel1->setGeometry(9, 9, 337, 69);
    mLabel1->setFont(modV4Globals::systemFont());
    mLabel1->setAlignment(Qt::AlignCenter);
    mLabel1->setWordWrap(false);
    mLabel1->setTextInteractionFlags(Qt::NoTextInteraction);
    mLabel1->setText(storedLabelText());

    mTimer1 = new QTimer(this);
    mTimer1->setObjectName(QStringLiteral("Timer1"));
    mTimer1->setSingleShot(true);
    mTimer1->setInterval(lifetime());
    connect(mTimer1, &QTimer::timeout, this, &winAutocheckHotkeyHelp::Timer1_Action);
    mTimer1->start();

    // The window follows the application: hidden while another program is in front.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Hiding does not stop the timer, so a window hidden behind another program still closes
        // on time.
        if (state == Qt::ApplicationActive)
            show();
        else
            hide();
    });
    Event_Open();
}

void winAutocheckHotkeyHelp::Event_Open()
{
    // Command and Option are Ctrl and Shift here: desktops take Ctrl+Alt+arrows for
    // their workspaces (Ctrl+Alt still works where they leave it).
    QString text = mLabel1->text();
    text.replace(QStringLiteral("^1"), QStringLiteral("Ctrl"));
    mLabel1->setText(text);
    text = mLabel1->text();
    text.replace(QStringLiteral("^2"), QStringLiteral("Shift"));
    mLabel1->setText(text);
}

void winAutocheckHotkeyHelp::Timer1_Action() { close(); }

void winAutocheckHotkeyHelp::closeEvent(QCloseEvent *event)
{
    workaroundWindow::closeEvent(event);
    // A refused close keeps the window registered. The comparison keeps the close of an older
    // window from dropping a newer one.
    if (event->isAccepted() && theWindow() == this)
        theWindow() = nullptr;
}

namespace modAutoCheckPlacement {

QPoint hotkeyHelpTopLeft(QRect button, QSize frame, QRect area)
{
    constexpr int kGap = 12, kEdge = 10;
    // QRect's right() and bottom() lie one inside the true edge, hence the + 1 here and below.
    // Example: a 20 x 20 button at (100, 50), a 358 x 110 frame and a 1920 x 1080 area at (0, 0)
    // give x = 109 + 1 - 179 = -69 and y = 50 - 12 - 110 = -72. That is above 10, so y becomes 69
    // + 1 + 12 = 82; x is then raised to 10, and the result is (10, 82).
    int x = button.center().x() + 1 - frame.width() / 2;
    int y = button.top() - kGap - frame.height();
    if (y < area.top() + kEdge)
        y = button.bottom() + 1 + kGap;
    // The left and top limits are applied last, so they win when the frame is larger than the area
    // and its top left corner stays in view.
    x = std::max(std::min(x, area.right() + 1 - kEdge - frame.width()), area.left() + kEdge);
    y = std::max(std::min(y, area.bottom() + 1 - kEdge - frame.height()), area.top() + kEdge);
    return {x, y};
}

}  // namespace modAutoCheckPlacement
