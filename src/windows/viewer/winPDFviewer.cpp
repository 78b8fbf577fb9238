// The viewer window's form, its opening, its window events and its View menu handlers.
#include "windows/viewer/winPDFviewer.h"
#include "windows/viewer/ViewerStatusLabel.h"
#include "windows/viewer/ViewerStatusLine.h"
#include "windows/viewer/ViewerStatusNotice.h"
#include "windows/viewer/WindowSplitter.h"

#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "controls/zoomCtrl2.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "view/PictureViewContainer.h"
#include "view/contPageSelector.h"
#include "view/ifKeyTrackerRole.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

namespace {

using E = ViewerEdgeLocks::Edge;

// Builds one of the two lists: a single column that fills the width, one row selected at a time,
// no sorting, so the rows stay in the order they are added. The list belongs to its parent, and it
// never takes the keyboard focus.
QTreeWidget *makeLayerList(QWidget *parent, const QString &heading)
{
    auto *list = new QTreeWidget(parent);
    list->setColumnCount(1);
    list->setHeaderLabels({heading});
    list->setHeaderHidden(false);
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    list->header()->setSectionsMovable(false);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFont(modV4Globals::smallSystemFont());
    list->setMouseTracking(true);
    // Mouse events of a scrolling widget arrive at its viewport, so tracking is needed there.
    // Without it LayerListMouseFilter would hear of movement only while a button is held.
    list->viewport()->setMouseTracking(true);
    return list;
}

// The box takes focus by Tab but not by a click. It is handed back unticked with nothing connected
// yet, so its starting state raises no handler.
QCheckBox *makeCheckBox(QWidget *parent, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setChecked(false);
    box->setFont(modV4Globals::smallSystemFont());
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QFont &font, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    // Callers pass the horizontal part only; the vertical centring is added here for each of them.
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// The timer comes back stopped and repeating. A caller that wants one shot per start has to call
// setSingleShot itself.
QTimer *makeTimer(QObject *parent, int msecs)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(msecs);
    return timer;
}

// Pointer movement over a layer list (its viewport) while a change is pending.
class LayerListMouseFilter : public QObject {
public:
    // The parent owns the filter, so whatever onMove captures has to live as long as that parent.
    LayerListMouseFilter(QObject *parent, std::function<void()> onMove) : QObject(parent), mOnMove(std::move(onMove)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The movement is only observed: the event goes on to the base class, which does not
        // consume it, and the list still handles it as usual.
        if (event->type() == QEvent::MouseMove)
            mOnMove();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mOnMove;
};

// The application's quit closes every window first; a viewer must not refuse that
// close. The quit request reaches the application object before the closes, so a
// filter on it marks the time until the request has been handled.
class QuitWatcher : public QObject {
public:
    // Made on the first call and owned by the application object, which must therefore exist
    // already. The static initialiser runs once, so the filter is installed once however many
    // viewers open.
    static QuitWatcher &instance()
    {
        static QuitWatcher *watcher = [] {
            auto *w = new QuitWatcher(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(w);
            return w;
        }();
        return *watcher;
    }
    bool quitting() const { return mQuitting; }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of the program's other objects as
        // well, so the receiver is compared first; only a quit request sent to the application
        // itself counts.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            mQuitting = true;
            // The zero timer fires when control returns to the event loop, so the mark still
            // stands during closes made while the request is being handled. It then falls back,
            // and if the program keeps running after all, later closes are judged as ordinary
            // ones.
            QTimer::singleShot(0, this, [this] { mQuitting = false; });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    bool mQuitting = false;
};

}  // namespace

// The order matters. The coordinator is set first because createControls hands it to the controls;
// the controls exist before openControls and Event_Open use them; mBuilt comes after both, so
// move, resize and activation events do no more than the basic layout until then; the source's
// view is taken over last, on top of the opening state.
winPDFviewer::winPDFviewer(winPDFviewer *source, clsRasterizationManager *coordinator)
    : mLocks(QSize(kDesignWidth, kDesignHeight))
{
    if (coordinator) {
        // A coordinator passed in is only pointed to: mManagerHold stays empty and its lifetime is
        // the caller's business.
        mManager = coordinator;
    } else {
        // The program's own coordinator is shared. Holding it here keeps the raw pointer mManager
        // valid for as long as this window exists.
        mManagerHold = modSingletonInstances::thePDFManager();
        mManager = mManagerHold.get();
    }
    // Closing the window deletes it, so a viewer must be created with new and no pointer to it may
    // be used after its close.
    setAttribute(Qt::WA_DeleteOnClose);
    // Installs the quit filter before this window can receive a close, so that closeEvent can
    // recognise a quit that begins later.
    QuitWatcher::instance();
    setObjectName(QStringLiteral("winPDFviewer"));
    setWindowTitle(QStringLiteral("Untitled"));

    // Layout step: the menu bar, then the window's own settings.
    installMenuBar();
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("contentArea"));
    setCentralWidget(mContent);
    mContent->setMinimumSize(kMinWidth, kMinHeight);
    mContent->resize(kDesignWidth, kDesignHeight);
    // The design size is that of the content area, so the menu bar's height is added to the
    // window's. A bar 22 high gives 940 by 782 and leaves 760 for the content; with no menu widget
    // nothing is added.
    const int barHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight + barHeight);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // The available geometry leaves out the space taken by task bars and the like, so the
        // window is centred in the part of the screen it can really use.
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    createControls();
    mResizedTimer = new QTimer(this);
    // One shot per start: resizeEvent starts it again at every step, which puts the timeout off
    // until the size has been still for 150 ms.
    mResizedTimer->setSingleShot(true);
    mResizedTimer->setInterval(150);
    connect(mResizedTimer, &QTimer::timeout, this, [this] { Event_Resized(); });

    openControls();
    Event_Open();
    mBuilt = true;
    if (source)
        syncToWindow(source);
}

// Covers a window destroyed without having been closed. After a normal close Event_close has
// already unsubscribed, so unSubscribe has to accept an observer that is no longer listed.
winPDFviewer::~winPDFviewer()
{
    if (mManager)
        mManager->unSubscribe(this);
}

void winPDFviewer::installMenuBar()
{
    modRoles::get<ifMenuRole>().installMainMenuBarOn(this);
}

// AddMenuHandlers: the four View items this window carries out itself.
bool winPDFviewer::handlesMenuItem(const QString &itemName) const
{
    // The names are compared without regard to case, as in doMenuItem. An item added here needs
    // its branch there too, or it would be claimed and then not carried out.
    for (const char *name : {"ViewDiff", "ViewPDF1", "ViewPDF2", "ViewToggle"})
        if (itemName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns false for a name that is not one of the four, and otherwise what the action returns,
// which is true for each of them.
bool winPDFviewer::doMenuItem(const QString &itemName)
{
    const QString name = itemName.toLower();
    if (name == QLatin1String("viewdiff"))
        return _ViewDiff_Action();
    if (name == QLatin1String("viewpdf1"))
        return _ViewPDF1_Action();
    if (name == QLatin1String("viewpdf2"))
        return _ViewPDF2_Action();
    if (name == QLatin1String("viewtoggle"))
        return _ViewToggle_Action();
    return false;
}

// Makes each control, registers its design rectangle with mLocks and connects its signals after
// its starting values are set. Needs mContent and mManager. Timers are only created here, not
// started. Later children are stacked above earlier ones, which is why the cover is raised at the
// end.
void winPDFviewer::createControls()
{
    QWidget *w = mContent;

    mTimer1 = makeTimer(this, 1000);
    connect(mTimer1, &QTimer::timeout, this, &winPDFviewer::Timer1_Action);

    mZoomCtrl1 = new zoomCtrl2(w);
    mZoomCtrl1->setObjectName(QStringLiteral("zoomCtrl1"));
    mZoomCtrl1->setToolTip(QStringLiteral("Zoom Control"));
    mZoomCtrl1->setFocusPolicy(Qt::NoFocus);
    // Rectangles are given for a content area of 940 by 760. This one ends at 683 + 28 = 711, so
    // 49 pixels above the bottom, and the Bottom lock refers to that distance.
    mLocks.add(mZoomCtrl1, QRect(24, 683, 210, 28), E::Left | E::Bottom);
    connect(mZoomCtrl1, &zoomCtrl2::valChangedEvent, this, &winPDFviewer::zoomCtrl1_valChangedEvent);
    // The zoom control needs an answer back, so this is a callback with a return value and not a
    // signal like its neighbours.
    mZoomCtrl1->setModeSetHandler([this](int64_t mode) { return zoomCtrl1_modeSetEvent(mode); });
    connect(mZoomCtrl1, &zoomCtrl2::Open2, this, &winPDFviewer::zoomCtrl1_Open2);

    mPictureViewContainer1 = new PictureViewContainer(w);
    mPictureViewContainer1->setObjectName(QStringLiteral("PictureViewContainer1"));
    mPictureViewContainer1->setCoordinator(mManager);
    mPictureViewContainer1->setFocusPolicy(Qt::NoFocus);
    mPictureViewContainer1->setDoShowRectangles(false);
    mLocks.add(mPictureViewContainer1, QRect(207, 25, 713, 647), E::Left | E::Top | E::Right | E::Bottom);
    // The menu bar and the row of controls below the picture (zoom, pages, X/Y, sync,
    // animation): a window opening later leaves them in view where it can, as it leaves
    // the title bar.
    modV4Globals::setBarAreas(this, [this, w] {
        using modV4Globals::WindowPartKind;
        // The lambda reads the geometry whenever it is called, so the areas follow a resize. The
        // picture's place is in content coordinates and is mapped to the window's. Rectangles made
        // from two points include both corners, hence the steps of one: a picture with top 47 and
        // height 647 has bottom() 693, so the upper area covers rows 0 to 46 and the lower one
        // starts at row 694.
        const QRect picture(w->mapTo(this, mPictureViewContainer1->geometry().topLeft()),
                            mPictureViewContainer1->size());
        // Above the picture: the menu bar and the status line; below it the controls.
        return QList<modV4Globals::WindowPart>{
            {QRect(QPoint(0, 0), QPoint(width() - 1, picture.top() - 1)), WindowPartKind::TopBar},
            {QRect(QPoint(0, picture.bottom() + 1), QPoint(width() - 1, height() - 1)), WindowPartKind::Bar}};
    });
    connect(mPictureViewContainer1, &PictureViewContainer::containerScrollEvent, this,
            &winPDFviewer::PictureViewContainer1_containerScrollEvent);
    connect(mPictureViewContainer1, &PictureViewContainer::open2, this, &winPDFviewer::PictureViewContainer1_open2);
    connect(mPictureViewContainer1, &PictureViewContainer::mouseMoved, this,
            &winPDFviewer::PictureViewContainer1_mouseMoved);
    connect(mPictureViewContainer1, &PictureViewContainer::mouseExitedPage, this,
            &winPDFviewer::PictureViewContainer1_MouseExit);

    // The please-wait cover lies over the picture view; in window coordinates here.
    mRectPleaseWait = new QFrame(w);
    mRectPleaseWait->setObjectName(QStringLiteral("rectPleaseWait"));
    mRectPleaseWait->setFrameShape(QFrame::NoFrame);
    // A plain frame paints no background of its own; without this the picture would show through
    // the cover.
    mRectPleaseWait->setAutoFillBackground(true);
    QPalette white = mRectPleaseWait->palette();
    white.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    mRectPleaseWait->setPalette(white);
    mLocks.add(mRectPleaseWait, QRect(239, 70, 654, 571), E::Left | E::Top | E::Right | E::Bottom);
    mRectPleaseWait->hide();

    QFont waitFont = modV4Globals::systemFont();
    waitFont.setPixelSize(36);
    waitFont.setBold(true);
    waitFont.setItalic(true);
    waitFont.setUnderline(true);
    mLabelPleaseWait = makeLabel(w, QString::fromUtf8(modViewerStatus::kPleaseWait), waitFont, Qt::AlignHCenter);
    mLabelPleaseWait->setObjectName(QStringLiteral("labelPleaseWait"));
    mLabelPleaseWait->setAutoFillBackground(true);
    mLabelPleaseWait->setPalette(white);
    // Copied after the white palette has been set, so that it holds the white background as well
    // as the black text. A copy taken earlier would bring the default background back.
    QPalette black = mLabelPleaseWait->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    mLabelPleaseWait->setPalette(black);
    mLabelPleaseWait->setTextInteractionFlags(Qt::NoTextInteraction);
    // The same rectangle and locks as the frame beneath it, so that the two cover the same area at
    // every window size.
    mLocks.add(mLabelPleaseWait, QRect(239, 70, 654, 571), E::Left | E::Top | E::Right | E::Bottom);
    mLabelPleaseWait->setWordWrap(true);  // the word of a page still drawing takes lines
    mLabelPleaseWait->hide();
    // A page still drawing after a few seconds is named, with the way to another page.
    mTimerStillDrawing = new QTimer(this);
    mTimerStillDrawing->setSingleShot(true);
    mTimerStillDrawing->setInterval(modViewerStatus::kStillDrawingMs);
    connect(mTimerStillDrawing, &QTimer::timeout, this, &winPDFviewer::tellStillDrawing);

    mStLockState = makeLabel(w, QStringLiteral("Windows NOT synched"), modV4Globals::smallSystemFont(), Qt::AlignRight);
    mStLockState->setObjectName(QStringLiteral("stLockState"));
    mLocks.add(mStLockState, QRect(759, 683, 134, 20), E::Right | E::Bottom);

    mCbShowAnnotations = makeCheckBox(w, QStringLiteral("Comments"));
    mCbShowAnnotations->setObjectName(QStringLiteral("cbShowAnnotations"));
    mLocks.add(mCbShowAnnotations, QRect(161, 723, 80, 20), E::Left | E::Bottom);
    connect(mCbShowAnnotations, &QCheckBox::toggled, this, &winPDFviewer::cbShowAnnotations_Action);

    mCbShowTextDiffs = makeCheckBox(w, QStringLiteral("Text Differences"));
    mCbShowTextDiffs->setObjectName(QStringLiteral("cbShowTextDiffs"));
    mLocks.add(mCbShowTextDiffs, QRect(247, 723, 126, 20), E::Left | E::Bottom);
    connect(mCbShowTextDiffs, &QCheckBox::toggled, this, &winPDFviewer::cbShowTextDiffs_Action);

    QFont statusFont = modV4Globals::systemFont();
    statusFont.setBold(true);
    // A long reason is cut at the line's end, with the whole of it as the tool tip.
    mStNumBadPxels = new ViewerStatusLabel(w);
    mStNumBadPxels->setFont(statusFont);
    mStNumBadPxels->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    mStNumBadPxels->setObjectName(QStringLiteral("stNumBadPxels"));
    mStNumBadPxels->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the figures can be copied
    mLocks.add(mStNumBadPxels, QRect(120, 4, 700, 18), E::Left | E::Top | E::Right);

    mSeparator1 = new QFrame(w);
    mSeparator1->setObjectName(QStringLiteral("Separator1"));
    mSeparator1->setFrameShape(QFrame::HLine);
    mSeparator1->setFrameShadow(QFrame::Sunken);
    mLocks.add(mSeparator1, QRect(0, 0, 940, 2), E::Left | E::Top | E::Right);

    // The Command key, from creation to the first deactivation and while active.
    modRoles::get<ifKeyTrackerRole>().onModifiersChanged(this, [this](Qt::KeyboardModifiers modifiers) {
        // The tracker may report a change while another window is in front; a viewer that is not
        // being followed ignores it and catches up in Event_Activate.
        if (mCommandKeyFollowed)
            commandKeyChanged(modifiers);
    });

    mTimer3 = makeTimer(this, 100);
    connect(mTimer3, &QTimer::timeout, this, &winPDFviewer::Timer3_Action);

    mCbBoxes = makeCheckBox(w, QStringLiteral("PDF Boxes"));
    mCbBoxes->setObjectName(QStringLiteral("cbBoxes"));
    mLocks.add(mCbBoxes, QRect(73, 723, 85, 20), E::Left | E::Bottom);
    connect(mCbBoxes, &QCheckBox::toggled, this, &winPDFviewer::cbBoxes_Action);

    mSlidAnimSpeed = new QSlider(Qt::Horizontal, w);
    mSlidAnimSpeed->setObjectName(QStringLiteral("slidAnimSpeed"));
    // The same range of 0 to 100 that animationPeriod takes as a speed.
    mSlidAnimSpeed->setRange(0, 100);
    mSlidAnimSpeed->setValue(0);
    mSlidAnimSpeed->setSingleStep(1);
    mSlidAnimSpeed->setPageStep(20);
    mSlidAnimSpeed->setTracking(true);
    mSlidAnimSpeed->setTickPosition(QSlider::NoTicks);
    mSlidAnimSpeed->setEnabled(false);
    mLocks.add(mSlidAnimSpeed, QRect(810, 724, 110, 23), E::Right | E::Bottom);
    connect(mSlidAnimSpeed, &QSlider::valueChanged, this, &winPDFviewer::slidAnimSpeed_ValueChanged);

    mCbPDF = makeCheckBox(w, QStringLiteral("PDF"));
    mCbPDF->setObjectName(QStringLiteral("cbPDF"));
    mLocks.add(mCbPDF, QRect(21, 723, 45, 20), E::Left | E::Bottom);
    connect(mCbPDF, &QCheckBox::toggled, this, &winPDFviewer::cbPDF_Action);

    mLabel1 = makeLabel(w, QStringLiteral("Speed:"), modV4Globals::smallSystemFont(), Qt::AlignRight);
    mLabel1->setObjectName(QStringLiteral("Label1"));
    mLocks.add(mLabel1, QRect(766, 723, 40, 20), E::Right | E::Bottom);

    mBbAnimate = new myBevelButton(w);
    mBbAnimate->setObjectName(QStringLiteral("bbAnimate"));
    setAnimateSegmentIcon(-1);
    mBbAnimate->setCaption(QStringLiteral("Animation"));
    mBbAnimate->setCaptionAlign(1);
    // Mid-height, beside the picture: a caption raised by the layout's 10 sits at the
    // bevel's top edge with the system fonts here.
    mBbAnimate->setCaptionDelta(-13, 0);
    mBbAnimate->setCaptionPlacement(1);
    mBbAnimate->setIconAlign(2);
    mBbAnimate->setIconDelta(-35, 1);
    mBbAnimate->setHasMenu(1);
    mBbAnimate->setFont(modV4Globals::smallSystemFont());
    mBbAnimate->setAcceptFocus(false);
    mBbAnimate->setValue(false);
    mLocks.add(mBbAnimate, QRect(656, 721, 99, 24), E::Right | E::Bottom);
    connect(mBbAnimate, &PictureButton::Open, this, &winPDFviewer::bbAnimate_Open);
    connect(mBbAnimate, &PictureButton::MenuAction, this, &winPDFviewer::bbAnimate_MenuAction);

    mLbLayers1 = makeLayerList(w, QStringLiteral("PDF 1 Layers"));
    mLbLayers1->setObjectName(QStringLiteral("lbLayers1"));
    mLocks.add(mLbLayers1, QRect(20, 32, 171, 318), E::Left | E::Top);
    mLbLayers2 = makeLayerList(w, QStringLiteral("PDF 2 Layers"));
    mLbLayers2->setObjectName(QStringLiteral("lbLayers2"));
    mLocks.add(mLbLayers2, QRect(20, 354, 171, 318), E::Left | E::Top);
    for (QTreeWidget *list : {mLbLayers1, mLbLayers2}) {
        // The signal comes for changes made by the program as well as for the user's ticks. The
        // flag keeps rows filled in during an update from being taken for the user's action.
        connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int) {
            if (!mSelfUpdateInProgress)
                lbLayers_CellAction();
        });
        // Installed on the viewport, where the mouse events arrive. Each filter is a child of its
        // list and goes with it.
        list->viewport()->installEventFilter(new LayerListMouseFilter(list, [this] { lbLayers_MouseMove(); }));
    }

    mTimerPDFLayerAction = makeTimer(this, 500);
    mTimerPDFLayerAction->setSingleShot(true);
    connect(mTimerPDFLayerAction, &QTimer::timeout, this, &winPDFviewer::timerPDFLayerAction_Action);
    mLayersLate = makeTimer(this, kLayersLateMs);
    mLayersLate->setSingleShot(true);
    connect(mLayersLate, &QTimer::timeout, this, &winPDFviewer::showLayersLate);

    mMyButtonSynch = new myButton(w);
    mMyButtonSynch->setObjectName(QStringLiteral("myButtonSynch"));
    mMyButtonSynch->PDFResourceName = QStringLiteral("ChainUnLinked");
    mMyButtonSynch->setIconAlign(2);
    mMyButtonSynch->setDrawBorder(true);
    mMyButtonSynch->setHasMenu(0);
    mMyButtonSynch->setAcceptFocus(false);
    mMyButtonSynch->value = false;
    mLocks.add(mMyButtonSynch, QRect(898, 683, 21, 21), E::Right | E::Bottom);
    connect(mMyButtonSynch, &PictureButton::Action, this, &winPDFviewer::myButtonSynch_Action);
    connect(mMyButtonSynch, &myButton::Open2, this, &winPDFviewer::myButtonSynch_Open2);

    mMyBBDisplayPDF = new myBevelButton(w);
    mMyBBDisplayPDF->setObjectName(QStringLiteral("myBBDisplayPDF"));
    mMyBBDisplayPDF->setCaption(QString());
    mMyBBDisplayPDF->setCaptionAlign(3);
    mMyBBDisplayPDF->setCaptionDelta(0, -1);
    mMyBBDisplayPDF->setCaptionPlacement(0);
    mMyBBDisplayPDF->setIconAlign(0);
    mMyBBDisplayPDF->setHasMenu(1);
    mMyBBDisplayPDF->setFont(modV4Globals::smallSystemFont());
    mMyBBDisplayPDF->setAcceptFocus(false);
    mLocks.add(mMyBBDisplayPDF, QRect(448, 684, 80, 24), E::Left | E::Bottom);
    connect(mMyBBDisplayPDF, &PictureButton::Open, this, &winPDFviewer::myBBDisplayPDF_Open);
    connect(mMyBBDisplayPDF, &PictureButton::MenuAction, this, &winPDFviewer::myBBDisplayPDF_MenuAction);

    mWindowSplitter1 = new WindowSplitter(w);
    mWindowSplitter1->setObjectName(QStringLiteral("WindowSplitter1"));
    mWindowSplitter1->MinBeforeArea = 20;
    mWindowSplitter1->MinAfterArea = 100;
    mWindowSplitter1->DockBefore = true;
    // With a least position of 20 and this size of 20, a bar let go at 39 is 19 away and docks,
    // while one let go at 40 is exactly 20 away and stays where it is.
    mWindowSplitter1->DockBeforeSize = 20;
    mWindowSplitter1->DockAfter = false;
    mWindowSplitter1->DockAfterSize = 40;
    mWindowSplitter1->DoubleClickAction = 2;
    // Locked left, top and bottom, so its height follows the window while its width stays 14. The
    // left edge of 192 is only the design value: placeControls puts the bar's present place back
    // after the locks are applied.
    mLocks.add(mWindowSplitter1, QRect(192, 25, 14, 645), E::Left | E::Top | E::Bottom);
    connect(mWindowSplitter1, &WindowSplitter::Open, this, &winPDFviewer::WindowSplitter1_Open);
    connect(mWindowSplitter1, &WindowSplitter::SplitterMoved, this, &winPDFviewer::WindowSplitter1_SplitterMoved);
    connect(mWindowSplitter1, &WindowSplitter::Docked, this, &winPDFviewer::WindowSplitter1_Docked);
    connect(mWindowSplitter1, &WindowSplitter::Undocked, this, &winPDFviewer::WindowSplitter1_Undocked);

    // The headers lie on the bar: its own coordinates.
    mCnvsPDF1Layers = new ViewerLayerHeader(mWindowSplitter1);
    mCnvsPDF1Layers->setObjectName(QStringLiteral("cnvsPDF1Layers"));
    // 103 is a height in the content area and the bar starts at 25, which leaves 78 on the bar.
    // The second header is converted in the same way: 429 - 25 = 404, ending at 562, inside the
    // bar's 645.
    mCnvsPDF1Layers->setGeometry(0, 103 - 25, 14, 158);
    connect(mCnvsPDF1Layers, &ViewerLayerHeader::Paint, this, [this](QPainter &g) { cnvsLayers_Paint(g, 1); });
    mCnvsPDF2Layers = new ViewerLayerHeader(mWindowSplitter1);
    mCnvsPDF2Layers->setObjectName(QStringLiteral("cnvsPDF2Layers"));
    mCnvsPDF2Layers->setGeometry(0, 429 - 25, 14, 158);
    connect(mCnvsPDF2Layers, &ViewerLayerHeader::Paint, this, [this](QPainter &g) { cnvsLayers_Paint(g, 2); });

    mContPageSelector1 = new contPageSelector(w);
    mContPageSelector1->setObjectName(QStringLiteral("contPageSelector1"));
    mContPageSelector1->setCoordinator(mManager);
    mContPageSelector1->setFocusPolicy(Qt::NoFocus);
    mLocks.add(mContPageSelector1, QRect(248, 683, 168, 27), E::Left | E::Bottom);
    connect(mContPageSelector1, &contPageSelector::Open3, this, &winPDFviewer::contPageSelector1_Open3);
    connect(mContPageSelector1, &contPageSelector::valueChanged, this, &winPDFviewer::contPageSelector1_valueChanged);

    // The please-wait cover stays above the picture view and the splitter's side.
    mRectPleaseWait->raise();
    // Raised after the frame, since both fill the same rectangle and the frame would otherwise
    // hide the text.
    mLabelPleaseWait->raise();
}

// Run from the constructor so that Event_Open finds the controls already opened. Left to the first
// show, the splitter's Open would come after Event_Open and after a source's view was taken over.
void winPDFviewer::openControls()
{
    // The controls' own opening, in creation order, before the window's.
    mZoomCtrl1->ensureOpened();
    mPictureViewContainer1->ensureOpened();
    stLockState_Open();
    mBbAnimate->ensureOpened();
    mMyButtonSynch->ensureOpened();
    mMyBBDisplayPDF->ensureOpened();
    mWindowSplitter1->ensureOpened();
    mContPageSelector1->ensureOpened();
}

// Acts only when the state changes: with the flag already set, further reports of the held key do
// nothing. Starting needs the pointer inside the window, ending does not, so a key let go after
// the pointer has left still ends the override. A release missed while the window was inactive is
// made good by the call in Event_Activate.
void winPDFviewer::commandKeyChanged(Qt::KeyboardModifiers modifiers)
{
    const bool held = modifiers.testFlag(Qt::ControlModifier);
    const QString tool = mCurrentMode == 2 ? QStringLiteral("toolItemZoom") : QStringLiteral("toolItemFinger");
    if (held) {
        if (mMouseInMe && !mCommandKeyModeOverride) {
            mCommandKeyModeOverride = true;
            setMode(tool);
        }
    } else if (mCommandKeyModeOverride) {
        mCommandKeyModeOverride = false;
        setMode(tool);
    }
}

void winPDFviewer::stLockState_Open()
{
    // One pixel below the design place, 684 instead of 683. placeControls repeats the step because
    // applying the locks starts again from the design rectangle.
    mStLockState->move(mStLockState->x(), mStLockState->y() + 1);
}

// Fills the window from the coordinator's present state. Subscribing brings later notices only, so
// paramsChanged, renderChanged and uomChanged are called by hand.
void winPDFviewer::Event_Open()
{
    // Stands until the last line, so that layer rows set in between do not reach
    // lbLayers_CellAction. A return added in the middle would have to clear it, or the lists would
    // stay deaf to the user.
    mSelfUpdateInProgress = true;
    modV4ClassExtenders::adjustControls(this);
    mSeparator1->hide();
    mManager->subscribe(this);
    // The boxes were made unticked, so ticking them here raises toggled and runs cbPDF_Action and
    // cbBoxes_Action.
    mCbPDF->setChecked(true);
    mCbBoxes->setChecked(true);
    paramsChanged();
    renderChanged();
    mMyBBDisplayPDF->setEnabled(mManager->getPDFsValid());
    setNumPages();
    mContPageSelector1->setPage(mManager->getCurrentPage());
    if (mManager->getPDFsValid()) {
        updateLayers(1);
        updateLayers(2);
    }
    modRoles::get<ifWindowRegistryRole>().saveWindowProps(this);
    titleSelf();
    uomChanged(mManager->getUOM());
    scaleRefresh();
    setLockPic();
    // Opens with the bar at its least position, 20, so the side panel starts at its narrowest.
    setSplitterPos(mWindowSplitter1->MinBeforeArea);
    mSelfUpdateInProgress = false;
}

// Passes the window's present screen scale to the controls that take it. Called on opening, after
// each move, since the window may have reached a screen with another scale, and once a resize has
// ended.
void winPDFviewer::scaleRefresh()
{
    const qint64 percent = modV4ClassExtenders::getBackingScaleFactorPercent(this);
    mPictureViewContainer1->refreshForScale(percent);
    mZoomCtrl1->refreshForScale(percent);
    mContPageSelector1->refreshForScale(percent);
    mMyButtonSynch->refreshForScale(percent);
}

// Catches up on what may have changed while the window was inactive. commandKeyChanged gets the
// modifiers as they are now: a key let go in the meantime ends the override, and one held with the
// pointer inside starts it.
void winPDFviewer::Event_Activate()
{
    modRoles::get<ifWindowRegistryRole>().setActiveViewerWindow(this);
    // The key may have changed while another window was in front.
    mCommandKeyFollowed = true;
    commandKeyChanged(modRoles::get<ifKeyTrackerRole>().keyboardModifiers());
    mMyBBDisplayPDF->setEnabled(mManager->getPDFsValid());
    setNumPages();
    mContPageSelector1->setPage(mManager->getCurrentPage());
}

// Quitting is asked first, otherwise the last viewer would hold up the program's end. Apart from
// that, with the setting on, the first of two viewers may close (count 2) and the remaining one
// may not (count 1).
bool winPDFviewer::Event_CancelClose(bool appQuitting)
{
    if (appQuitting)
        return false;
    return modV4Globals::gMaintainOneOpenWindow && modRoles::get<ifWindowRegistryRole>().getViewerWindowCount() == 1;
}

void winPDFviewer::closeEvent(QCloseEvent *event)
{
    // A quit can show in two ways, by the application role's own state or by a quit event the
    // watcher has seen; either one is enough to let the window go.
    const bool quitting = modRoles::get<ifApplicationRole>().IsQuiting() || QuitWatcher::instance().quitting();
    if (Event_CancelClose(quitting)) {
        // An ignored close leaves the window open and undeleted; WA_DeleteOnClose takes effect
        // only when the close is accepted.
        event->ignore();
        // A close button that does nothing looks broken: the line says why, and
        // which box lets the last viewer go.
        modViewerStatus::showNotice(
            mStNumBadPxels, QStringLiteral("The last viewer stays open while \"Keep one viewer window open\" is ticked"));
        return;
    }
    workaroundWindow::closeEvent(event);
}

// Deletion after a close comes later, from the event loop, so the object is still there for a
// while. The timers are stopped and the subscription ended here so that they do not call into a
// closed window during that time.
void winPDFviewer::Event_close()
{
    mTimer1->stop();
    mCommandKeyFollowed = false;
    mTimer3->stop();
    mTimerPDFLayerAction->stop();
    mTimerStillDrawing->stop();
    mLayersLate->stop();
    // The reader is made on the first question about layers, so there may be none.
    if (mLayersReader)
        mLayersReader->requestStop();
    mManager->unSubscribe(this);
    modRoles::get<ifWindowRegistryRole>().closeWindow(this);
}

void winPDFviewer::changeEvent(QEvent *event)
{
    workaroundWindow::changeEvent(event);
    // Activation during construction is passed over, because Event_Activate uses controls and
    // state that are complete only once mBuilt is set.
    if (event->type() == QEvent::ActivationChange && mBuilt) {
        if (isActiveWindow())
            Event_Activate();
        else
            mCommandKeyFollowed = false;  // Deactivate
    }
}

void winPDFviewer::enterEvent(QEnterEvent *event)
{
    workaroundWindow::enterEvent(event);
    mMouseInMe = true;
    // Ctrl held before the mouse came in counts from here.
    if (mCommandKeyFollowed)
        commandKeyChanged(modRoles::get<ifKeyTrackerRole>().keyboardModifiers());
}

void winPDFviewer::leaveEvent(QEvent *event)
{
    workaroundWindow::leaveEvent(event);
    mMouseInMe = false;
    // Gives up both cursors, the one set through the application role and this window's own, so
    // that neither outlasts the pointer's stay.
    modRoles::get<ifApplicationRole>().setMouseCursor(std::nullopt);
    unsetCursor();
}

void winPDFviewer::keyReleaseEvent(QKeyEvent *event)
{
    // Any key's release puts the arrow back on the picture view, not just that of the Command key.
    mPictureViewContainer1->setCursor(Qt::ArrowCursor);
    workaroundWindow::keyReleaseEvent(event);
}

void winPDFviewer::mousePressEvent(QMouseEvent *event)
{
    // The right button makes Event_MouseDown return false, and the event is left unaccepted; other
    // buttons are accepted and end here.
    if (Event_MouseDown(event->button() == Qt::RightButton))
        event->accept();
    else
        event->ignore();
}

void winPDFviewer::moveEvent(QMoveEvent *event)
{
    workaroundWindow::moveEvent(event);
    if (!mBuilt)
        return;
    // Runs at each step of a drag, so the stored place is current even if the move is followed by
    // nothing else.
    modRoles::get<ifWindowRegistryRole>().saveWindowProps(this);
    scaleRefresh();
}

// Works in two stages. Each step lays out the controls and runs Event_Resizing; Event_Resized
// follows once the size is still. Steps at 0, 100 and 200 ms give three of the first and one of
// the second, at 350 ms. The layout comes before the mBuilt test, so it also serves sizes set
// during construction.
void winPDFviewer::resizeEvent(QResizeEvent *event)
{
    workaroundWindow::resizeEvent(event);
    placeControls();
    if (!mBuilt)
        return;
    Event_Resizing();
    mResizedTimer->start();
}

void winPDFviewer::placeControls()
{
    // A resize can arrive before createControls has run. The label and the button moved below are
    // made before the bar, so testing the bar is enough for them.
    if (!mWindowSplitter1)
        return;
    // The bar keeps the place it was given or dragged to; the locks size it.
    const int barLeft = mWindowSplitter1->x();
    mLocks.apply(mContent->size());
    mWindowSplitter1->move(barLeft, mWindowSplitter1->y());
    mStLockState->move(mStLockState->x(), mStLockState->y() + 1);
    mMyButtonSynch->move(mMyButtonSynch->x(), mMyButtonSynch->y() + 1);
    // Has to follow the move above, since the attached controls are laid out from where the bar
    // stands at this moment.
    mWindowSplitter1->layoutAttached();
    positionLayerControls();
}

// Runs at every step of a resize, so synchronised viewers follow while the user is still dragging
// and not only at the end.
void winPDFviewer::Event_Resizing()
{
    ifWindowRegistryRole &registry = modRoles::get<ifWindowRegistryRole>();
    if (registry.windowsSynched())
        registry.synchToMe(this);
    registry.saveWindowProps(this);
    positionLayerControls();
}

// Saves and places once more with the final size, and adds the scale refresh, which Event_Resizing
// does not do.
void winPDFviewer::Event_Resized()
{
    modRoles::get<ifWindowRegistryRole>().saveWindowProps(this);
    positionLayerControls();
    scaleRefresh();
}

// The codes used by these actions are 0 for PDF 1, 1 for PDF 2 and 2 for the difference. They go
// through choosePDFbeingDisplayed because a menu command is the user's choice and is to be kept.
bool winPDFviewer::_ViewDiff_Action()
{
    choosePDFbeingDisplayed(2);
    return true;
}

bool winPDFviewer::_ViewPDF1_Action()
{
    choosePDFbeingDisplayed(0);
    return true;
}

bool winPDFviewer::_ViewPDF2_Action()
{
    choosePDFbeingDisplayed(1);
    return true;
}

// From 0 it goes to 1; from 1, 2 or 3 it goes to 0. Starting at the difference (2), two calls
// therefore show PDF 1 and then PDF 2. A code outside 0 to 3 changes nothing, yet the command
// still counts as handled.
bool winPDFviewer::_ViewToggle_Action()
{
    if (mPDFBeingDisplayed == 0)
        choosePDFbeingDisplayed(1);
    else if (mPDFBeingDisplayed >= 1 && mPDFBeingDisplayed <= 3)
        choosePDFbeingDisplayed(0);
    return true;
}
