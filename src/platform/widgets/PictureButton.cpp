/*
 * Draws a tool button by hand from a picture, a caption and an optional menu, and turns Qt's input
 * into the Event_ hooks and the Action signal. A left press is first offered to Event_MouseDown,
 * whose answer decides whether the base class sees it; mPressTaken carries that answer to the
 * release. Keyboard opening goes through event and keyPressEvent, with mKeyboardOpening set while
 * the menu is being opened or is open that way. The setters store a value and ask for a repaint,
 * and the layout is worked out anew at each paint.
 */
#include "platform/widgets/PictureButton.h"

#include "platform/widgets/FocusRing.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleOptionButton>

#include <cmath>

// The menu is a child of the button and exists from the start, so it can be filled before
// setHasMenu attaches it.
PictureButton::PictureButton(QWidget *parent) : QToolButton(parent), mMenu(new QMenu(this))
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QAbstractButton::clicked, this, [this] { emit Action(); });
    connect(mMenu, &QMenu::triggered, this, [this](QAction *item) { Event_MenuAction(item); });
}

PictureButton::~PictureButton() = default;

void PictureButton::setIconPicture(const QImage &picture)
{
    mIcon = picture;
    update();
}

void PictureButton::setCaption(const QString &caption)
{
    mCaption = caption;
    update();
}

// Only the value 1 attaches the menu; any other value detaches it. Detaching does not delete it,
// since QToolButton takes no ownership, so its entries are still there when it is attached again.
void PictureButton::setHasMenu(int hasMenu)
{
    mHasMenu = hasMenu;
    if (hasMenu == 1) {
        setMenu(mMenu);
        setPopupMode(QToolButton::InstantPopup);
    } else {
        setMenu(nullptr);
        setPopupMode(QToolButton::DelayedPopup);
    }
    update();
}

void PictureButton::setHideDropDownArrows(bool hide)
{
    mHideArrows = hide;
    update();
}

void PictureButton::setCaptionDelta(int dx, int dy)
{
    mCaptionDeltaX = dx;
    mCaptionDeltaY = dy;
    update();
}

void PictureButton::setIconDelta(int dx, int dy)
{
    mIconDeltaX = dx;
    mIconDeltaY = dy;
    update();
}

void PictureButton::setAcceptFocus(bool accept) { setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus); }

void PictureButton::Invalidate(bool eraseBackground)
{
    // Qt repaints the whole widget either way; a see-through button gets its
    // parent's background drawn beneath it, which is the erase.
    Q_UNUSED(eraseBackground);
    update();
}

void PictureButton::ensureOpened()
{
    if (mOpened)
        return;
    // Set before the call, so that a show event arising inside Event_Open does not run it a second
    // time.
    mOpened = true;
    Event_Open();
}

// True lets the press go on to the base class; false makes mousePressEvent ignore it, and then
// neither a click nor the menu follows.
bool PictureButton::Event_MouseDown(int, int) { return true; }

void PictureButton::Event_MouseUp(int, int) {}

void PictureButton::showEvent(QShowEvent *event)
{
    QToolButton::showEvent(event);
    ensureOpened();
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Other buttons never reach Event_MouseDown. The mark is stored before the base class runs,
    // because an instant pop-up opens its menu from within that call.
    mPressTaken = event->button() == Qt::LeftButton && Event_MouseDown(p.x(), p.y());
    if (!mPressTaken) {
        event->ignore();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button while the left one is held returns before the mark is cleared, so
    // the left release still completes its press.
    if (!mPressTaken || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mPressTaken = false;
    const QPoint p = event->position().toPoint();
    // Runs before the base class handles the release, so Event_MouseUp comes ahead of the clicked
    // signal and thus of Action.
    Event_MouseUp(p.x(), p.y());
    QToolButton::mouseReleaseEvent(event);
}

bool PictureButton::event(QEvent *event)
{
    // Return opens a focused pop-up's list before a window's shortcut presses its
    // default button.
    if (event->type() == QEvent::ShortcutOverride && mHasMenu == 1 && isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which
            // keyPressEvent then answers by opening the menu.
            event->accept();
            return true;
        }
    }
    return QToolButton::event(event);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that Enter on the keypad counts as a key without modifiers.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool opens = (mods == Qt::NoModifier &&
                        (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4)) ||
                       (mods == Qt::AltModifier && key == Qt::Key_Down);
    if (mHasMenu != 1 || !isEnabled()) {
        QToolButton::keyPressEvent(event);
        return;
    }
    if (opens) {
        event->accept();
        showMenuFromKeyboard();
        return;
    }
    // Space is the button's own press, which opens the menu of an instant pop-up.
    const bool space = key == Qt::Key_Space && mods == Qt::NoModifier && !event->isAutoRepeat();
    // The mark is kept if an outer call has already set it, and the old value returns on leaving.
    // For keys other than Space it stays as it was.
    const QScopedValueRollback<bool> opening(mKeyboardOpening, mKeyboardOpening || space);
    QToolButton::keyPressEvent(event);
}

void PictureButton::showMenuFromKeyboard()
{
    // The menu runs its own loop inside showMenu: the mark holds while it is open.
    const QScopedValueRollback<bool> opening(mKeyboardOpening, true);
    showMenu();
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    if (isEnabled())
        Event_MouseEnter();
}

void PictureButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    if (isEnabled())
        Event_MouseExit();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A button with a caption or a menu is drawn as a bevel; a picture-only button
    // is its picture and nothing else.
    if (!mCaption.isEmpty() || mHasMenu == 1)
        paintBevel(painter);
    // Painted after the bevel, which also draws the caption, so the picture lies on top of both;
    // the focus ring comes last.
    paintPicture(painter);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, this);
}

void PictureButton::paintBevel(QPainter &painter)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::None;
    // A button whose mValue is set looks pressed even when the mouse is not holding it down.
    if (isDown() || mValue)
        option.state |= QStyle::State_Sunken;
    else
        option.state |= QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    // The 14 units are kept free at the right for the arrow. In a button 100 wide the arrow starts
    // at x = 84, which is also where the caption's area ends.
    const int arrowWidth = (mHasMenu == 1 && !mHideArrows) ? 14 : 0;
    if (arrowWidth > 0) {
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = QRect(width() - arrowWidth - 2, (height() - 8) / 2, 9, 8);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
    }
    if (!mCaption.isEmpty()) {
        // An offset never pushes the line out of the bevel: a caption raised past the
        // top edge stays readable just inside it.
        const int lineHeight = QFontMetrics(font()).height();
        // With a height of 24 and a line of 16 the room is 3, so an offset of -10 is drawn as -3.
        // The lower bound of 0 keeps the clamp's limits in order when the font is taller than the
        // button.
        const int room = std::max(0, (height() - lineHeight) / 2 - 1);
        const int dy = std::clamp(mCaptionDeltaY, -room, room);
        const QRect textRect = rect().adjusted(2, 0, -arrowWidth - 2, 0).translated(mCaptionDeltaX, dy);
        // 1 is right, 2 is centred and anything else is left; pictureRect reads mIconAlign by the
        // same numbers.
        const Qt::Alignment h = mCaptionAlign == 1 ? Qt::AlignRight : mCaptionAlign == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        const int flags = int(h | Qt::AlignVCenter) | Qt::TextSingleLine;
        QRect inked = painter.fontMetrics().boundingRect(textRect, flags, mCaption);
        // Offsets tuned for one system font can run the caption into the picture with
        // another; the caption then starts just right of the picture, never over it.
        const QRectF picture = pictureRect();
        if (!picture.isEmpty() && inked.intersects(picture.toAlignedRect())) {
            // A picture ending at x = 20 and a caption starting at 10 give a shift of 12, so the
            // caption starts at 22. A caption that already starts beyond that point is not pulled
            // back.
            const int shift = int(std::ceil(picture.right())) + 2 - inked.left();
            if (shift > 0)
                inked.translate(shift, 0);
        }
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(inked, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, mCaption);
    }
}

// Where the picture goes, in the widget's logical units; empty without a picture. Painting and the
// caption's overlap test both use it, so they agree on the place.
QRectF PictureButton::pictureRect() const
{
    if (mIcon.isNull())
        return {};
    // An image 32 pixels wide with a ratio of 2 takes up 16 units. A ratio that is not positive
    // counts as 1, which avoids dividing by zero.
    const qreal ratio = mIcon.devicePixelRatio() > 0 ? mIcon.devicePixelRatio() : 1.0;
    const QSizeF size(mIcon.width() / ratio, mIcon.height() / ratio);
    qreal x = 0;
    if (mIconAlign == 2)
        x = (width() - size.width()) / 2.0;
    else if (mIconAlign == 1)
        x = width() - size.width();
    const qreal y = (height() - size.height()) / 2.0;
    // Rounding comes before the offset: a 16 wide picture centred in 41 falls at 12.5 and is moved
    // to 13, so centring alone never leaves it on half a unit.
    return {QPointF(std::round(x) + mIconDeltaX, std::round(y) + mIconDeltaY), size};
}

void PictureButton::paintPicture(QPainter &painter)
{
    if (mIcon.isNull())
        return;
    // Only the corner is passed, since drawImage applies the image's own pixel ratio and so fills
    // the size worked out in pictureRect.
    painter.drawImage(pictureRect().topLeft(), mIcon);
}
