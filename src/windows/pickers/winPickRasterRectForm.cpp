// The form of "Drag a Comparison Rectangle": the window, its five controls in the
// order they are made, the handlers bound to them once each control is set up, the
// View shortcuts, and the opening sequence.
#include "controls/containerOKCancel.h"
#include "controls/zoomCtrl2.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifMenuRole.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/winPickRasterRect.h"

#include <QFrame>
#include <QKeySequence>
#include <QShortcut>

namespace {
using E = ViewerEdgeLocks;

// The View items the dialog carries out, with their shortcuts on this desktop (the
// menu bar's: Command is Ctrl, Option is Alt).
struct ViewItem {
    const char *name;
    const char *keys;
};
constexpr ViewItem kViewItems[] = {
    {"View100", "Ctrl+1"},        {"View200", "Ctrl+2"},        {"View300", "Ctrl+3"},
    {"View400", "Ctrl+4"},        {"View500", "Ctrl+5"},        {"View600", "Ctrl+6"},
    {"ViewDiff", "Ctrl+Alt+3"},   {"ViewLarger", "Ctrl+="},     {"ViewPDF1", "Ctrl+Alt+1"},
    {"ViewPDF2", "Ctrl+Alt+2"},   {"ViewSmaller", "Ctrl+-"},    {"ViewToggle", "Ctrl+T"},
};
}  // namespace

void winPickRasterRect::Layout()
{
    setObjectName("winPickRasterRect");
    setWindowTitle(QStringLiteral("Drag a Comparison Rectangle"));
    setModal(true);
    // No title-bar buttons: the dialog is left through "Crop" or "Cancel".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(900, 400);
    setMaximumSize(32000, 32000);
    resize(900, 760);
}

void winPickRasterRect::CreateControls()
{
    mView = new PictureViewContainer(this);
    mView->setObjectName("PictureViewContainer1");
    mView->setCoordinator(mManager.get());
    mView->setDoShowRectangles(false);
    mView->setFocusPolicy(Qt::NoFocus);
    mLocks.add(mView, QRect(20, 23, 860, 679), E::Left | E::Top | E::Right | E::Bottom);
    connect(mView, &PictureViewContainer::containerScrollEvent, this,
            &winPickRasterRect::PictureViewContainer1_containerScrollEvent);
    connect(mView, &PictureViewContainer::open2, this, &winPickRasterRect::PictureViewContainer1_open2);
    connect(mView, &PictureViewContainer::mouseMoved, this, &winPickRasterRect::PictureViewContainer1_mouseMoved);
    mView->installEventFilter(this);
    connect(mView, &PictureViewContainer::guideCreated, this, &winPickRasterRect::PictureViewContainer1_guideCreated);

    mSeparator = new QFrame(this);
    mSeparator->setObjectName("Separator1");
    mSeparator->setFrameShape(QFrame::HLine);
    mSeparator->setFrameShadow(QFrame::Sunken);
    mLocks.add(mSeparator, QRect(0, 0, 900, 2), E::Left | E::Top | E::Right);

    mSegments = new clsSegmentedControl(this);
    mSegments->setObjectName("segCtrlPDFDisplay");
    mSegments->setGeometry(20, 714, 227, 24);
    mSegments->addSegment(QStringLiteral("PDF 1"), 113, true);
    mSegments->addSegment(QStringLiteral("PDF 2"), 113, false);
    mSegments->sizeToFit();
    mLocks.add(mSegments, QRect(20, 714, mSegments->width(), 24), E::Left | E::Bottom);
    // Bound last, so making the segments calls no handler.
    mSegments->setActionHandler([this](int index) { segCtrlPDFDisplay_Action(index); });

    mZoom = new zoomCtrl2(this);
    mZoom->setObjectName("zoomCtrl1");
    mZoom->setToolTip(QStringLiteral("Zoom Control"));
    mZoom->setFocusPolicy(Qt::NoFocus);
    mLocks.add(mZoom, QRect(449, 713, 220, 28), E::Right | E::Bottom);
    connect(mZoom, &zoomCtrl2::valChangedEvent, this, &winPickRasterRect::zoomCtrl1_valChangedEvent);
    mZoom->setModeSetHandler([this](int64_t mode) { return zoomCtrl1_modeSetEvent(mode); });
    connect(mZoom, &zoomCtrl2::Open2, this, &winPickRasterRect::zoomCtrl1_Open2);

    mOKCancel = new containerOKCancel(this);
    mOKCancel->setObjectName("containerOKCancel1");
    mOKCancel->okText = QStringLiteral("OK");
    mOKCancel->cancelText = QStringLiteral("Cancel");
    mLocks.add(mOKCancel, QRect(700, 713, 180, 23), E::Right | E::Bottom);
    connect(mOKCancel, &containerOKCancel::okPushed, this, [this] { containerOKCancel1_okPushed(); });
    connect(mOKCancel, &containerOKCancel::cancelPushed, this, [this] { containerOKCancel1_cancelPushed(); });

    // In reading order: the picture's scroll bars, then the row below it: the documents,
    // the zoom, the pair.
    QList<QWidget *> chain;
    for (const char *bar : {"hSCScrollBar", "vSCScrollBar"})
        if (auto *w = mView->findChild<QWidget *>(QLatin1String(bar)))
            chain << w;
    for (int i = 0; i < mSegments->segmentCount(); ++i)
        chain << mSegments->segment(i);
    chain << mZoom->putOnTabChain() << mOKCancel->PushButton1() << mOKCancel->PushButton2();
    modV4Globals::setTabChain(chain);
}

void winPickRasterRect::AddMenuHandlers()
{
    // A modal dialog keeps the menu bars' shortcuts of the other windows from firing,
    // so it carries the View items' own; they go through the menus' dispatch, which
    // offers them to this dialog first.
    for (const ViewItem &item : kViewItems) {
        const QString name = QString::fromLatin1(item.name);
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(item.keys)), this);
        shortcut->setObjectName(name);
        connect(shortcut, &QShortcut::activated, this, [name] { modRoles::get<ifMenuRole>().doMenuCommand(name); });
    }
    // Ctrl++ too, as the menu bar has it: Ctrl with Shift and "=", or the keypad's plus.
    auto *plus = new QShortcut(QKeySequence(QStringLiteral("Ctrl++")), this);
    connect(plus, &QShortcut::activated, this, [] { modRoles::get<ifMenuRole>().doMenuCommand("ViewLarger"); });
    // Escape is Cancel whichever control has the keys: the picture view takes every
    // plain key for its tools, so the dialog would never hear it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { reject(); });
}

bool winPickRasterRect::handlesMenuItem(const QString &itemName) const
{
    for (const ViewItem &item : kViewItems)
        if (itemName.compare(QLatin1String(item.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool winPickRasterRect::doMenuItem(const QString &itemName)
{
    const QString name = itemName.toLower();
    static constexpr std::pair<const char *, qint64> kFixed[] = {
        {"view100", 100}, {"view200", 200}, {"view300", 300}, {"view400", 400}, {"view500", 500}, {"view600", 600}};
    for (const auto &[item, percent] : kFixed)
        if (name == QLatin1String(item)) {
            setViewPercent(percent);
            return true;
        }
    if (name == QLatin1String("viewdiff")) {
        setPDFDiff();
        return true;
    }
    if (name == QLatin1String("viewlarger") || name == QLatin1String("viewsmaller"))
        return zoomStep(name == QLatin1String("viewlarger"));
    if (name == QLatin1String("viewpdf1")) {
        setPDF1();
        return true;
    }
    if (name == QLatin1String("viewpdf2")) {
        setPDF2();
        return true;
    }
    if (name == QLatin1String("viewtoggle")) {
        if (mCurrentDisplayPic == 1)
            setPDF1();
        else
            setPDF2();
        return true;
    }
    return false;
}

void winPickRasterRect::Open()
{
    // The view builds its draggable rectangles as it opens, from the coordinator.
    mView->ensureOpened();
    mZoom->ensureOpened();
    mOKCancel->ensureOpened();
    modV4ClassExtenders::adjustControls(this);
    mSeparator->hide();
    mOKCancel->setOKButtonCaption(QStringLiteral("Crop"));
    mOKCancel->enableOKButton(false);
    mManager->subscribe(this);
    mSubscribed = true;
    renderChanged();
    mSegments->setEnabled(mManager->getPDFsValid());
    // Never placed before: beside the control window as the other windows open, not
    // over it at the display's top left.
    if (modV4Globals::hasStoredPlacement(QString::fromLatin1(kPlacementKey)))
        modV4Globals::restoreWindowSizeAndPos(this, QString::fromLatin1(kPlacementKey), true);
    else
        modV4Globals::placeNewWindow(this);
    uomChanged(mManager->getUOM());
    mOpened = true;
}

void winPickRasterRect::changeEvent(QEvent *event)
{
    workaroundDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        mSegments->setEnabled(mManager->getPDFsValid());
}

bool winPickRasterRect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mView && event->type() == QEvent::Leave)
        PictureViewContainer1_MouseExit();
    return workaroundDialog::eventFilter(watched, event);
}
