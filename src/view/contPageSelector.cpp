/*
 * Lets the user pick a page with four arrows, a popup list of page numbers or the keyboard, and
 * reports the wish as valueChanged with a page number counted from 1. It does not turn the page
 * itself: the host does, then calls setPage, which moves the list. The list index counts from 0,
 * and the Back, Forward and menu actions convert from it. enableButtons works out the arrows'
 * states from the coordinator's page and page count, and the keys obey those states too. The first
 * show opens the children and registers for appearance changes.
 */
#include "view/contPageSelector.h"

#include "controls/myBevelButton.h"
#include "controls/myButton.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "platform/widgets/FocusRing.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>

contPageSelectorFrame::contPageSelectorFrame(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Once opened, the frame spans nearly the whole selector, so it must let clicks through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void contPageSelectorFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(modV4Globals::gDarkModeOn ? QColor(0x33, 0x33, 0x33) : QColor(0x99, 0x99, 0x99));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on whole pixels: a width of 167 puts the side
    // lines at 0.5 and 166.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 2, 2);
    // The selector takes the focus as a whole; its frame carries the ring.
    if (parentWidget() && FocusRing::shows(parentWidget()))
        FocusRing::paint(p, parentWidget(), QRectF(rect()));
}

namespace {

myButton *makeArrow(QWidget *parent, const char *name, const char *icon, int left)
{
    auto *b = new myButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, 1, 26, 25);
    b->setDrawBorder(false);
    // The selector takes the focus as a whole, so its buttons must not take it one by one.
    b->setAcceptFocus(false);
    const QString iconName = QLatin1String(icon);
    // The picture is set only when the button opens. The button is also the connection's context,
    // so the lambda, which holds its pointer, goes when the button does.
    QObject::connect(b, &myButton::Open2, b, [b, iconName] { b->setPic(iconName, 100, false); });
    return b;
}

}  // namespace

contPageSelector::contPageSelector(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contPageSelector"));
    // The parts fill this width: arrows 26 wide at 0 and 26, the popup from 52 to 115, then arrows
    // at 116 and 142, ending at 168.
    resize(168, 27);
    setFocusPolicy(Qt::NoFocus);
    mCanvas = new contPageSelectorFrame(this);
    mCanvas->setObjectName(QStringLiteral("Canvas1"));
    // A placeholder size; ensureOpened gives the frame its real one.
    mCanvas->setGeometry(0, 0, 10, 10);
    mFirst = makeArrow(this, "myButtonFirst", "First", 0);
    mBack = makeArrow(this, "myButtonBack", "Back", 26);
    mForward = makeArrow(this, "myButtonForward", "Forward", 116);
    mLast = makeArrow(this, "myButtonLast", "Last", 142);
    mPopup = new myBevelButton(this);
    mPopup->setObjectName(QStringLiteral("myBevelButton1"));
    mPopup->setGeometry(52, 1, 63, 25);
    mPopup->setHasMenu(1);
    mPopup->setHideDropDownArrows(false);
    mPopup->setCaptionPlacement(1);
    mPopup->setCaptionDelta(10, -1);
    mPopup->setFont(modV4Globals::smallSystemFont());
    mPopup->setAcceptFocus(false);
    mPopup->mCurrVal = 0;

    connect(mFirst, &myButton::Action, this, &contPageSelector::myButtonFirst_Action);
    connect(mBack, &myButton::Action, this, &contPageSelector::myButtonBack_Action);
    connect(mForward, &myButton::Action, this, &contPageSelector::myButtonForward_Action);
    connect(mLast, &myButton::Action, this, &contPageSelector::myButtonLast_Action);
    connect(mPopup, &myBevelButton::MenuAction, this, &contPageSelector::myBevelButton1_MenuAction);
}

contPageSelector::~contPageSelector()
{
    if (mRegistered)
        modV4Globals::unRegisterDarkModeResponder(this);
}

clsRasterizationManager *contPageSelector::coordinator() const
{
    if (mCoordinator)
        return mCoordinator;
    return modSingletonInstances::thePDFManager().get();
}

bool contPageSelector::hostListens() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&contPageSelector::valueChanged));
}

void contPageSelector::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    ensureOpened();
}

myButton *contPageSelector::arrowForKey(int key) const
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return mBack;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return mForward;
    case Qt::Key_Home:
        return mFirst;
    case Qt::Key_End:
        return mLast;
    default:
        return nullptr;
    }
}

void contPageSelector::keyPressEvent(QKeyEvent *e)
{
    // Keypad keys, and on macOS the arrow keys too, carry this modifier; left in, they would fail
    // the comparisons with NoModifier below.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    // The modifiers must match exactly: Alt+Down opens the list, plain Down steps forward, and
    // Ctrl+Space does neither.
    const bool opens = (mods == Qt::NoModifier && (key == Qt::Key_Space || key == Qt::Key_Return ||
                                                   key == Qt::Key_Enter || key == Qt::Key_F4)) ||
                       (mods == Qt::AltModifier && key == Qt::Key_Down);
    myButton *arrow = mods == Qt::NoModifier ? arrowForKey(key) : nullptr;
    if (!arrow && !opens) {
        // The base class ignores the key, so the parent still gets it.
        QWidget::keyPressEvent(e);
        return;
    }
    // Accepted even when the arrow turns out disabled, so Left on the first page does not wander
    // off to the parent.
    e->accept();
    // The arrows' states say where the keys may go, as they say it for clicks.
    if (arrow && arrow->isEnabled())
        arrow->click();
    else if (opens && mPopup->isEnabled())
        mPopup->showMenuFromKeyboard();
}

void contPageSelector::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    // The frame paints the focus ring on the selector's behalf, so it is the frame that needs
    // repainting.
    mCanvas->update();
}

void contPageSelector::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    mCanvas->update();
}

void contPageSelector::ensureOpened()
{
    if (mOpened)
        return;
    // Set first, so that a handler run by the steps below cannot start the opening again.
    mOpened = true;
    // The children open first, as a container's do.
    mCanvas->resize(167, 27);
    for (myButton *b : {mFirst, mBack, mForward, mLast})
        b->ensureOpened();
    mPopup->ensureOpened();
    modV4Globals::registerDarkModeResponder(this);
    mRegistered = true;
    emit Open3();
    // Comes after Open3, so the arrows reflect whatever its handlers set up.
    enableButtons();
}

void contPageSelector::enableButtons()
{
    const clsRasterizationManager *c = coordinator();
    // Without a coordinator the count is 0, which turns all four arrows off.
    const int64_t h = c ? c->getCurrentPage() : 1;
    const int64_t n = c ? c->getNumPages() : 0;
    // All live is the case of a page in the middle. Of 5 pages, page 1 leaves Forward and Last,
    // page 5 leaves First and Back, page 3 leaves all four; a single page leaves none.
    bool first = true, back = true, forward = true, last = true;
    if (n < 1) {
        // Nothing to step through (no documents, or cleared): the old page number must
        // not leave the arrows live.
        first = back = forward = last = false;
    } else if (h == 1) {
        first = back = false;
        forward = last = n > 1;
    } else if (h == n) {
        first = back = h > 1;
        forward = last = false;
    }
    mFirst->setEnabled(first);
    mBack->setEnabled(back);
    mForward->setEnabled(forward);
    mLast->setEnabled(last);
    update();
}

void contPageSelector::setNumPages(int64_t count)
{
    // The flag is up only while setPage moves the list; a call arriving then must not rebuild that
    // list under it.
    if (mSelfUpdateInProgress) {
        enableButtons();
        return;
    }
    // A negative count lists nothing, and one above kMostRows is cut to it.
    const int64_t rows = std::clamp<int64_t>(count, 0, kMostRows);
    // The viewer asks after every rendered page: a list that already holds these
    // rows is kept, which looks the same as the list made again.
    if (!listsPages(rows)) {
        mPopup->deleteAllRows();
        if (count > kMostRows)
            modDebug::debug(QStringLiteral("contPageSelector.setNumPages - %1 pages, listing the first %2")
                                .arg(count)
                                .arg(kMostRows));
        mPopup->addNumberedRows(1, rows);
    }
    if (count >= 1)
        mPopup->setListIndex(0);
    else
        mPopup->setListIndex(-1);  // no pages: the caption must not go on naming the old one
    for (myButton *b : {mFirst, mBack, mForward, mLast})
        b->setEnabled(false);
    enableButtons();
}

bool contPageSelector::listsPages(int64_t rows) const
{
    // Only this selector writes its rows, always "1" to n in order.
    if (mPopup->listCount() != rows || mPopup->menuItemCount() != rows)
        return false;
    // The zero test must come first, or the last row would be looked up at index -1. Since the
    // rows run in order, matching both ends and the count is enough: 5 rows need "1" and "5".
    return rows == 0 || (mPopup->getCaptionForListIndex(0) == QLatin1String("1") &&
                         mPopup->getCaptionForListIndex(rows - 1) == QString::number(rows));
}

void contPageSelector::setPage(int64_t page)
{
    // No page to select: the list keeps its row and only the arrows are worked out anew.
    if (page <= 0) {
        enableButtons();
        return;
    }
    // While the flag is up, myBevelButton1_MenuAction returns at once, so a page set by code is
    // never reported to the host as the user's choice. Page 7 is row 6.
    mSelfUpdateInProgress = true;
    mPopup->setListIndex(page - 1);
    mSelfUpdateInProgress = false;
    enableButtons();
}

void contPageSelector::setTakesFocus(bool takes)
{
    mTakesFocus = takes;
    // A selector with no page to go to is passed by, as a disabled control is.
    setFocusPolicy(mTakesFocus && mEnabled ? Qt::StrongFocus : Qt::NoFocus);
}

void contPageSelector::setEnabled(bool enabled)
{
    // QWidget::setEnabled is not virtual, so a call through a QWidget pointer does not come here.
    // This version keeps its own flag and passes the state to the children.
    mEnabled = enabled;
    // Passes the stored wish back in, only to work out the focus policy again from both flags.
    setTakesFocus(mTakesFocus);
    for (myButton *b : {mFirst, mBack, mLast, mForward})
        b->setEnabled(enabled);
    mPopup->setEnabled(enabled);
    enableButtons();
}

// The frame reads the appearance at each paint, so a repaint is enough.
void contPageSelector::refreshForDarkMode() { mCanvas->update(); }

void contPageSelector::refreshForScale(int64_t scalePercent)
{
    for (QObject *child : children())
        if (auto *b = qobject_cast<myButton *>(child))
            b->refreshForScale(scalePercent);
    mCurrentScalingFactorPercent = scalePercent;
}

void contPageSelector::myButtonFirst_Action()
{
    if (hostListens())
        emit valueChanged(1);
    enableButtons();
}

void contPageSelector::myButtonBack_Action()
{
    // The row counted from 0 is already the previous page's number: on page 5 the index is 4, so
    // page 4 is asked for.
    if (hostListens())
        emit valueChanged(mPopup->getListIndex());
    enableButtons();
}

void contPageSelector::myButtonForward_Action()
{
    // On page 5 the index is 4, and adding 2 asks for page 6.
    if (hostListens())
        emit valueChanged(mPopup->getListIndex() + 2);
    enableButtons();
}

void contPageSelector::myButtonLast_Action()
{
    const clsRasterizationManager *c = coordinator();
    // Uses the coordinator's count and not the list's, which stops at kMostRows, so Last reaches
    // the true end of a longer document.
    const int64_t n = c ? c->getNumPages() : 0;
    if (hostListens())
        emit valueChanged(n);
    enableButtons();
}

void contPageSelector::myBevelButton1_MenuAction(QAction *item)
{
    if (mSelfUpdateInProgress)
        return;
    // The list must move to the chosen row first, because the reported page is read from its
    // index.
    mPopup->setListIndexToMenuItem(item);
    if (hostListens())
        emit valueChanged(mPopup->getListIndex() + 1);
    // Read after the host was told, so the caption comes from the row that is current by then.
    mPopup->setCaption(mPopup->getCaptionForCurrentItem());
}
