/*
 * Collects diagnostic messages from any thread in a queue and shows them in batches in a text area
 * on the main thread. instance() subscribes the window to the log; from then on handleMessage
 * queues what it is given and has Timer1 started on the main thread, and processWaitingMessages
 * empties the queue through insertMessages. Event_close and the destructor both end the
 * subscription, so a window being destroyed gets no more messages.
 */
#include "windows/diagnostics/winDebug.h"

#include "foundation/QueuedCall.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifMenuRole.h"
#include "windows/diagnostics/AnchoredControls.h"
#include "windows/diagnostics/modMemoryReport.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr QSize kFormSize(521, 530);

using Edge = AnchoredControls::Edge;

// Returned by reference so that instance() can store the window in it. The QPointer turns null by
// itself when the window is deleted, so a closed window leaves no dangling pointer here.
QPointer<winDebug> &theWindow()
{
    static QPointer<winDebug> window;
    return window;
}

QFont tenPointSystemFont()
{
    QFont font = modV4Globals::systemFont();
    font.setPointSize(10);
    return font;
}

}  // namespace

winDebug *winDebug::instance()
{
    QPointer<winDebug> &window = theWindow();
    if (!window) {
        window = new winDebug;
        // The open event: from now on every message sent while debug mode is on comes here.
        modDebug::subscribe(window);
        window->mSubscribed = true;
        // Messages that came since the subscription are still queued: the timer fires from the
        // event loop, and by then the window is visible, so insertMessages does not drop them.
        window->show();
        window->raise();
        window->activateWindow();
    }
    return window;
}

winDebug *winDebug::existing()
{
    return theWindow();
}

winDebug::winDebug()
{
    Layout();
    CreateControls();
}

winDebug::~winDebug()
{
    // Waits for a line being delivered on another thread: none reaches a dying window.
    modDebug::unSubscribe(this);
}

void winDebug::Layout()
{
    setObjectName(QStringLiteral("winDebug"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Debug"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint);
    mForm = new AnchoredForm(kFormSize, this);
    setCentralWidget(mForm);
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
    // The bar has to be installed before it is measured; without one the height is 0. A bar 22
    // pixels high gives a window of 521 by 552, which leaves the form its full 521 by 530.
    const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(64, 64 + bar);
    setMaximumSize(32000, 32000);
    resize(kFormSize + QSize(0, bar));
}

void winDebug::CreateControls()
{
    mEditField1 = new QPlainTextEdit(mForm);
    mEditField1->setObjectName(QStringLiteral("EditField1"));
    mEditField1->setGeometry(20, 14, 481, 464);
    mEditField1->setFont(tenPointSystemFont());
    mEditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mEditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mEditField1->setTabChangesFocus(true);
    // A log only grows: an undo record of every message would grow with it.
    mEditField1->setUndoRedoEnabled(false);

    const auto button = [this](const char *name, const QString &caption, int left) {
        auto *b = new QPushButton(caption, mForm);
        b->setObjectName(name);
        b->setGeometry(left, 490, 80, 20);
        b->setAutoDefault(false);
        b->setDefault(false);
        modV4Globals::setControlSize(b, modV4Globals::Small);
        return b;
    };
    mPushButton1 = button("PushButton1", QStringLiteral("Clear"), 421);
    mPushButton2 = button("PushButton2", QStringLiteral("Quit"), 20);
    mPushButton3 = button("PushButton3", QStringLiteral("Memory"), 112);
    connect(mPushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(mPushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(mPushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    setTabOrder(mEditField1, mPushButton1);
    setTabOrder(mPushButton1, mPushButton2);
    setTabOrder(mPushButton2, mPushButton3);

    mTimer1 = new QTimer(this);
    mTimer1->setObjectName(QStringLiteral("Timer1"));
    mTimer1->setInterval(1000);
    mTimer1->setSingleShot(true);
    connect(mTimer1, &QTimer::timeout, this, [this] { processWaitingMessages(); });

    AnchoredControls &anchors = mForm->controls();
    anchors.add(mEditField1, Edge::AllEdges);
    for (QPushButton *b : {mPushButton1, mPushButton2, mPushButton3})
        anchors.add(b, Edge::Right | Edge::Bottom);
}

void winDebug::handleMessage(const QString &message)
{
    // With messages at 0, 300 and 900 ms, the first starts the one-second wait and the other two
    // only join its batch.
    if (mWaitingMessages.append(message)) {
        // A timer belongs to the main thread: the sender only asks for it to start.
        qv::postQueued(this, [this] { mTimer1->start(); });
    }
}

void winDebug::processWaitingMessages()
{
    for (QStringList batch = mWaitingMessages.takeAll(); !batch.isEmpty(); batch = mWaitingMessages.takeAll())
        insertMessages(batch);
    // Matters when this is called directly while the timer is still running. A start asked for by
    // a later message is queued to this thread, so it runs after this stop and is not lost.
    mTimer1->stop();
}

void winDebug::insertMessages(const QStringList &messages)
{
    if (!isVisible() || messages.isEmpty())
        return;
    // New text goes after all the text, wherever the user left the insertion point.
    mEditField1->moveCursor(QTextCursor::End);
    // Moving the cursor also dropped any selection, which inserted text would otherwise replace.
    // The batch "a", "b" goes in as "a\nb\n", so the next batch starts on a fresh line.
    mEditField1->insertPlainText(messages.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void winDebug::PushButton1_Action()
{
    // Only the shown text goes; messages still in the queue appear with the next batch.
    mEditField1->setPlainText(QString());
}

void winDebug::PushButton2_Action()
{
    // The menu's Quit runs the program's quit sequence; without menus the loop just ends.
    if (QAction *quit = modRoles::get<ifMenuRole>().menuItemNamed(QStringLiteral("FileQuit")))
        quit->trigger();
    else
        QCoreApplication::exit(0);
}

void winDebug::PushButton3_Action()
{
    // Asks the platform for the keys held right now, not those of the last event handled.
    const bool listObjects = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    for (const QString &line : modMemoryReport::reportLines(listObjects))
        modDebug::debug(line);
}

bool winDebug::_EditSelectAll_Action()
{
    mEditField1->selectAll();
    return false;
}

bool winDebug::handlesMenuItem(const QString &itemName) const
{
    return itemName.compare(QStringLiteral("EditSelectAll"), Qt::CaseInsensitive) == 0;
}

bool winDebug::doMenuItem(const QString &itemName)
{
    // The result is false either way: another item stops at the first test, and Select All does
    // its work and then returns false itself.
    return handlesMenuItem(itemName) && _EditSelectAll_Action();
}

void winDebug::Event_close()
{
    // The flag is cleared as it is tested, so a repeated close does not unsubscribe twice.
    if (std::exchange(mSubscribed, false))
        modDebug::unSubscribe(this);
}
