/*
 * Builds and runs the single help window. The constructor makes the viewers, the switch and the
 * buttons, opens the controls and ends in Event_Open, which restores the placement and picks the
 * source. From then on a change of source goes through useLocalMode, whether the switch or a
 * failed online load asks for it, and mUsingLocalMode tells Back and Forward which viewer to act
 * on. The switch counts true as online, the opposite of that flag, and setting it can call
 * useLocalMode again.
 */
#include "windows/help/winHelpViewer.h"

#include "controls/myButton.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/WindowFront.h"
#include "foundation/tqXMLPrefs.h"
#include "platform/widgets/ZirconSwitch.h"
#include "windows/help/HelpFailureText.h"
#include "windows/help/HelpSources.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>

namespace {

// The QPointer turns null by itself when the window is destroyed, so a deleted window is not
// handed out.
QPointer<winHelpViewer> &theWindow()
{
    static QPointer<winHelpViewer> window;
    return window;
}

// Read while the window is being made, in createControls, so a value set later has no effect until
// the next window.
std::optional<std::chrono::milliseconds> &timeoutForTesting()
{
    static std::optional<std::chrono::milliseconds> timeout;
    return timeout;
}

const QString kTitleOnline = QStringLiteral("Quorvel Help");
const QString kTitleLocal = QStringLiteral("Quorvel Help [LOCAL]");

// The form's content area: the viewers follow its size.
class HelpContent final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect frame)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(frame);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(modV4Globals::smallSystemFont());
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// The Open2 handler keeps its own copy of the icon name, and the button is the connection's
// context, so the handler goes away with it.
myButton *makeButton(QWidget *parent, const char *name, const QString &icon, QRect frame, int iconDeltaX)
{
    auto *button = new myButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(frame);
    button->PDFResourceName = icon;
    button->setDrawBorder(false);
    button->setIconDelta(iconDeltaX, 0);
    button->setAcceptFocus(false);
    QObject::connect(button, &myButton::Open2, button, [button, icon] { button->setPic(icon, 100, false); });
    return button;
}

}  // namespace

// On a first call the constructor has already chosen a source and begun its page. The window has
// no parent to destroy it, so the quit signal does.
winHelpViewer &winHelpViewer::instance()
{
    if (!theWindow()) {
        auto *window = new winHelpViewer();
        theWindow() = window;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return *theWindow();
}

winHelpViewer *winHelpViewer::existing() { return theWindow().data(); }

void winHelpViewer::setTransferTimeoutForTesting(std::optional<std::chrono::milliseconds> timeout)
{
    timeoutForTesting() = timeout;
}

winHelpViewer::winHelpViewer()
{
    setObjectName(QStringLiteral("winHelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitleOnline);
    // Must come before the sizes are worked out below: the bar's height is read from menuWidget(),
    // and without a menu widget it counts as 0.
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
    auto *content = new HelpContent(this);
    // layoutViewers uses the online viewer without a null check, so createControls has to run
    // before the content gets its first resize event.
    content->onResize = [this] { layoutViewers(); };
    mContent = content;
    setCentralWidget(mContent);
    createControls();
    // The form's 668 x 380 is the content area, below the menu bar.
    const int bar = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    // Narrower, the page's words break apart and the top row's controls are cut.
    setMinimumSize(400, 240 + bar);
    setMaximumSize(32000, 32000);
    resize(668, 380 + bar);
    // The order matters: opening the controls hides the local viewer, so Event_Open, which may
    // show it, has to follow.
    openControls();
    Event_Open();
}

void winHelpViewer::createControls()
{
    mHTMLViewerRemote = new HelpPageViewer(HelpPageViewer::Kind::Online, mContent);
    mHTMLViewerRemote->setObjectName(QStringLiteral("HTMLViewerRemote"));
    mHTMLViewerRemote->setGeometry(0, 48, 668, 333);
    HelpPageViewer::Transfer transfer;
    // The CA file is read once here, while the server is looked up again at each online load; a
    // changed CA file reaches the next help window.
    transfer.caFile = modHelpSources::serverCAFile();
    if (timeoutForTesting())
        transfer.timeout = *timeoutForTesting();
    mHTMLViewerRemote->setTransfer(transfer);

    mHTMLViewerLocal = new HelpPageViewer(HelpPageViewer::Kind::Local, mContent);
    mHTMLViewerLocal->setObjectName(QStringLiteral("HTMLViewerLocal"));
    mHTMLViewerLocal->setGeometry(584, 0, 64, 35);
    mHTMLViewerLocal->setHomeFolder(modHelpSources::localFolder());

    for (HelpPageViewer *viewer : {mHTMLViewerRemote, mHTMLViewerLocal}) {
        connect(viewer, &HelpPageViewer::DocumentBegin, this, [this] { Viewer_DocumentBegin(); });
        connect(viewer, &HelpPageViewer::DocumentComplete, this, [this, viewer] { Viewer_DocumentComplete(viewer); });
    }
    connect(mHTMLViewerRemote, &HelpPageViewer::Error, this,
            [this](int, const QString &message) { HTMLViewerRemote_Error(message); });
    connect(mHTMLViewerRemote, &HelpPageViewer::DocumentProgressChanged, this,
            [this](const QString &, int percent) { HTMLViewerRemote_DocumentProgressChanged(percent); });
    connect(mHTMLViewerLocal, &HelpPageViewer::DocumentProgressChanged, this,
            [this](const QString &, int percent) { HTMLViewerLocal_DocumentProgressChanged(percent); });
    // The local viewer's errors change nothing.

    mZirconSwitch1 = new ZirconSwitch(mContent);
    mZirconSwitch1->setObjectName(QStringLiteral("ZirconSwitch1"));
    mZirconSwitch1->setGeometry(112, 14, 95, 16);
    // True stands for online. It is set before Action is connected below, so this first value does
    // not run useLocalMode.
    mZirconSwitch1->setValue(true);
    mZirconSwitch1->setAnimated(true);
    mZirconSwitch1->setLeftSideCaption(QStringLiteral("On"));
    mZirconSwitch1->setRightSideCaption(QStringLiteral("Off"));
    mZirconSwitch1->setLeftSideColor(QColor(0x17, 0x7D, 0xF2));
    mZirconSwitch1->setRightSideColor(QColor(0xEE, 0xEE, 0xEE));
    mZirconSwitch1->setAlign(0);
    mZirconSwitch1->setControlSize(0);
    mZirconSwitch1->setControlWidth(-1);
    connect(mZirconSwitch1, &ZirconSwitch::Action, this, &winHelpViewer::ZirconSwitch1_Action);
    connect(mZirconSwitch1, &ZirconSwitch::Open, this, &winHelpViewer::ZirconSwitch1_Open);

    mmyButtonBack = makeButton(mContent, "myButtonBack", QStringLiteral("Back"), {65, 8, 25, 25}, -4);
    connect(mmyButtonBack, &myButton::Action, this, &winHelpViewer::myButtonBack_Action);
    mmyButtonForward = makeButton(mContent, "myButtonForward", QStringLiteral("Forward"), {233, 8, 25, 25}, -2);
    connect(mmyButtonForward, &myButton::Action, this, &winHelpViewer::myButtonForward_Action);

    mlblBack = makeLabel(mContent, "lblBack", QStringLiteral("Back"), {63, 30, 27, 20});
    mlblFwd = makeLabel(mContent, "lblFwd", QStringLiteral("Forward"), {216, 30, 42, 20});
    mlblFwd1 = makeLabel(mContent, "lblFwd1", QStringLiteral("Source"), {112, 30, 95, 20});
    for (QLabel *label : {mlblBack, mlblFwd, mlblFwd1})
        setLabelColor(label, kBlack);
    setTabOrder(mHTMLViewerRemote, mHTMLViewerLocal);
}

void winHelpViewer::openControls()
{
    HTMLViewerLocal_Open();
    mZirconSwitch1->ensureOpened();
    mmyButtonBack->ensureOpened();
    mmyButtonForward->ensureOpened();
}

// Decides the first source. A missing preference, or one that is not a Boolean, gives the online
// guide, as does having no preferences object.
void winHelpViewer::Event_Open()
{
    bool useLocal = false;
    // A first opening is where the whole window is seen, clear of the control window.
    if (modV4Globals::hasStoredPlacement(modHelpSources::kPlacementKey))
        modV4Globals::restoreWindowSizeAndPos(this, modHelpSources::kPlacementKey, false);
    else
        modV4Globals::placeNewWindow(this);
    if (const auto &prefs = modV4Globals::gThePrefs) {
        if (prefs->hasPref(modHelpSources::kUseLocalKey)) {
            const QVariant stored = prefs->getPref(modHelpSources::kUseLocalKey);
            if (stored.typeId() == QMetaType::Bool)
                useLocal = stored.toBool();
            else
                modDebug::debug(QStringLiteral("winHelpViewer.Event_Open - winHelp_UseLocal is not a Boolean; online"));
        }
    }
    // The opposite first, so that the call below always has a change to carry out.
    mUsingLocalMode = !useLocal;
    // With a stored true the flag is false here, the switch goes from true to false, and the
    // nested call loads the local page. With false the switch is already true, so this call itself
    // loads the online guide.
    useLocalMode(useLocal);
}

// Asking for the source already shown loads nothing but still sets the switch and stores the
// preference. When the user flips the switch to Local its value is already false, so setValue
// changes nothing and this call makes the change itself.
void winHelpViewer::useLocalMode(bool useLocal)
{
    const QString index = modHelpSources::localIndexFile();
    // Tested on a change to local, before the switch, the flag or the viewers are touched, so a
    // refusal leaves the viewers as they were.
    if (useLocal && !mUsingLocalMode && !QFileInfo(index).isFile()) {
        showLocalMissing();
        return;
    }
    // Re-enters through the switch's Action when the value changes; the inner call
    // makes the change and this one then finds it made.
    mZirconSwitch1->setValue(!useLocal);
    if (useLocal) {
        if (!mUsingLocalMode) {
            mUsingLocalMode = true;
            // An online page arriving late would claim the window back.
            mHTMLViewerRemote->stop();
            mHTMLViewerLocal->setVisible(true);
            mHTMLViewerRemote->setVisible(false);
            mHTMLViewerLocal->LoadPage(index);
            setWindowTitle(kTitleLocal);
        }
    } else if (mUsingLocalMode) {
        mUsingLocalMode = false;
        mHTMLViewerLocal->setVisible(false);
        mHTMLViewerRemote->setVisible(true);
        mRemoteAsked = true;
        mHTMLViewerRemote->LoadURL(modHelpSources::onlineGuideAddress());
        setWindowTitle(kTitleOnline);
    }
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putPref(modHelpSources::kUseLocalKey, mUsingLocalMode);
}

void winHelpViewer::showLocalMissing()
{
    // Local asked for while the local pages are missing: the window stays online, and
    // "local" is not kept, so Back, Forward and the next opening act on what is shown.
    modDebug::debug(QStringLiteral("winHelpViewer.useLocalMode - no local help page: ") +
                    modHelpSources::localIndexFile());
    modV4Globals::doErrorAlert(QStringLiteral("Sorry. Local documentation is not available."),
                               QStringLiteral("The help pages are missing from the program's resources folder:") +
                                   QLatin1Char('\n') + modHelpSources::localFolder(),
                               this);
    // If the user had flipped the switch, this raises Action and calls useLocalMode(false), which
    // finds the window online already and just stores the preference. At opening the switch is
    // true already and nothing happens here.
    mZirconSwitch1->setValue(true);
    // Holds when the window opens with local stored but the pages missing: no online page has been
    // requested yet, so it is loaded now. After a failed online load the flag is set; without this
    // test the load, its error and this method could follow one another without end.
    if (!mRemoteAsked) {
        mUsingLocalMode = false;
        mHTMLViewerLocal->setVisible(false);
        mHTMLViewerRemote->setVisible(true);
        mRemoteAsked = true;
        mHTMLViewerRemote->LoadURL(modHelpSources::onlineGuideAddress());
        setWindowTitle(kTitleOnline);
    }
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putPref(modHelpSources::kUseLocalKey, false);
}

// Runs at each resize of the content. A height of 380 gives 380 - 47 = 333, so the viewers span 48
// to 381; a content lower than 47 gives 0 instead of a negative height.
void winHelpViewer::layoutViewers()
{
    // Both viewers are locked to all four edges of the form's 668 x 380: full width,
    // from 48 down to one below the bottom.
    const QRect r(0, 48, mContent->width(), std::max(0, mContent->height() - 47));
    mHTMLViewerRemote->setGeometry(r);
    if (mLocalOverlaid)
        mHTMLViewerLocal->setGeometry(r);
}

// A load in either viewer turns both buttons off until Viewer_DocumentComplete reads the new
// history, so no step is taken through a history that is still changing.
void winHelpViewer::Viewer_DocumentBegin()
{
    mmyButtonBack->setEnabled(false);
    mmyButtonForward->setEnabled(false);
    setLabelColor(mlblBack, kGrey);
    setLabelColor(mlblFwd, kGrey);
}

void winHelpViewer::Viewer_DocumentComplete(const HelpPageViewer *viewer)
{
    const bool back = viewer->CanGoBack();
    const bool forward = viewer->CanGoForward();
    mmyButtonBack->setEnabled(back);
    mmyButtonForward->setEnabled(forward);
    setLabelColor(mlblBack, back ? kBlack : kGrey);
    setLabelColor(mlblFwd, forward ? kBlack : kGrey);
}

// A failure that arrives once the local copy is in use is dropped, so it raises no alert and
// switches nothing.
void winHelpViewer::HTMLViewerRemote_Error(const QString &message)
{
    if (mUsingLocalMode)
        return;
    // Without a server to ask, the viewer's failure is only a consequence.
    const QString reason = modHelpSources::onlineGuideAddress().isValid()
                               ? message
                               : modHelpFailureText::forServerSetting(modHelpSources::serverSetting());
    // Switched before the alert says so: the Source switch under it reads what is shown.
    useLocalMode(true);
    modV4Globals::doErrorAlert(QStringLiteral("Sorry. Online documentation is not available."),
                               reason + QLatin1Char('\n') + QStringLiteral("Switching to local documentation."), this);
}

// At 100 percent the online page takes over the flag and the title, but not the visible viewer,
// the switch or the preference. That is why useLocalMode stops the online viewer when it goes
// local.
void winHelpViewer::HTMLViewerRemote_DocumentProgressChanged(int percent)
{
    if (percent < 100)
        return;
    mUsingLocalMode = false;
    setWindowTitle(kTitleOnline);
}

void winHelpViewer::HTMLViewerLocal_DocumentProgressChanged(int percent)
{
    if (percent < 100)
        return;
    mUsingLocalMode = true;
    setWindowTitle(kTitleLocal);
}

void winHelpViewer::HTMLViewerLocal_Open()
{
    mHTMLViewerLocal->setGeometry(mHTMLViewerRemote->geometry());
    mHTMLViewerLocal->setVisible(false);
    mLocalOverlaid = true;
}

void winHelpViewer::ZirconSwitch1_Open()
{
    mZirconSwitch1->setAlign(1);
    mZirconSwitch1->setControlSize(1);
    mZirconSwitch1->setControlWidth(-1);
    mZirconSwitch1->setLeftSideCaption(QStringLiteral("Online"));
    mZirconSwitch1->setRightSideCaption(QStringLiteral("Local"));
}

// The value is true for online and useLocalMode takes true for local, hence the negation.
void winHelpViewer::ZirconSwitch1_Action() { useLocalMode(!mZirconSwitch1->Value()); }

void winHelpViewer::myButtonBack_Action() { (mUsingLocalMode ? mHTMLViewerLocal : mHTMLViewerRemote)->GoBack(); }

void winHelpViewer::myButtonForward_Action()
{
    (mUsingLocalMode ? mHTMLViewerLocal : mHTMLViewerRemote)->GoForward();
}

void winHelpViewer::setLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Called on each move and resize, so closing needs no save of its own.
void winHelpViewer::savePlacement()
{
    if (modV4Globals::gThePrefs)
        modV4Globals::saveWindowSizeAndPos(this, modHelpSources::kPlacementKey);
}

void winHelpViewer::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    savePlacement();
}

void winHelpViewer::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    savePlacement();
}

// The base class may refuse the close, so the pointer is cleared only after an accepted one.
// WA_DeleteOnClose destroys the window later, from the event loop; clearing now lets instance()
// make a new window in between. The comparison keeps a newer window's pointer from being cleared.
void winHelpViewer::closeEvent(QCloseEvent *event)
{
    workaroundWindow::closeEvent(event);
    if (event->isAccepted() && theWindow() == this)
        theWindow() = nullptr;
}

namespace modHelpViewer {

void showHelpViewer()
{
    modV4Globals::bringToFront(&winHelpViewer::instance());
}

}  // namespace modHelpViewer
