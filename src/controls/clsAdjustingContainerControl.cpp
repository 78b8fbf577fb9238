/*
 * Runs a container's one-time opening and works out small vertical corrections for its direct
 * child controls. The first show, or an earlier ensureOpened, calls Event_Open, which runs
 * adjustControls and then emits Open2. adjustControls classifies each child with kindOf, asks
 * offsetFor for a shift and an optional new height, and applies both. kindOf and offsetFor are
 * static and touch no container state, so their results depend on their arguments alone.
 */
#include "controls/clsAdjustingContainerControl.h"

#include "foundation/modV4Globals.h"
#include "foundation/modV4TextHelpers.h"
#include "platform/widgets/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

clsAdjustingContainerControl::clsAdjustingContainerControl(QWidget *parent) : QWidget(parent) {}

void clsAdjustingContainerControl::ensureOpened()
{
    if (mOpened)
        return;
    // Set before Event_Open, so that a call to ensureOpened from an Open2 handler returns at once
    // instead of opening twice.
    mOpened = true;
    Event_Open();
}

void clsAdjustingContainerControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureOpened();
}

void clsAdjustingContainerControl::Event_Open()
{
    adjustControls();
    emit Open2();
}

clsAdjustingContainerControl::Kind clsAdjustingContainerControl::kindOf(const QWidget *control)
{
    if (qobject_cast<const QLabel *>(control))
        return Kind::Label;
    if (qobject_cast<const QLineEdit *>(control))
        return Kind::TextField;
    if (qobject_cast<const QPushButton *>(control))
        return Kind::PushButton;
    // A tool button that is a PictureButton falls through to Other, which the pass skips.
    if (qobject_cast<const QToolButton *>(control) && !qobject_cast<const PictureButton *>(control))
        return Kind::BevelButton;
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->isEditable() ? Kind::ComboBox : Kind::PopupMenu;
    return Kind::Other;
}

clsAdjustingContainerControl::Offset clsAdjustingContainerControl::offsetFor(Kind kind, bool small, int height,
                                                                           int64_t osCode)
{
    const bool xp = osCode == 7;
    // Any other code gets no correction at all, not even the raised height of a low push button.
    if (!xp && osCode != 5 && osCode != 6 && osCode != 10)
        return {};
    // Each pair: {codes 5, 6 and 10; code 7}.
    auto pick = [xp](int modern, int old) { return Offset{xp ? old : modern, 0}; };
    switch (kind) {
    case Kind::Label:
        return small ? pick(0, 0) : pick(1, 1);
    case Kind::TextField:
        if (small)
            return height == 22 ? pick(-1, 0) : pick(0, 0);
        return height == 22 ? pick(2, 3) : pick(3, 3);
    case Kind::PushButton:
        // This case does not depend on which of the accepted codes is given: an 18-pixel button in
        // the small font gets height 20 and moves up 1.
        if (height < 20)
            return Offset{small ? -1 : 0, 20};
        if (height == 20)
            return small ? pick(-2, -1) : pick(0, 1);
        return small ? pick(-1, -1) : pick(0, 0);
    case Kind::BevelButton:
        return small ? pick(0, 0) : pick(1, 1);
    case Kind::PopupMenu:
        if (small)
            return height == 20 ? pick(-2, -1) : pick(-4, -3);
        return height == 20 ? pick(-1, 0) : pick(-3, -2);
    case Kind::ComboBox:
        if (small)
            return height == 20 ? pick(-1, 0) : pick(-3, -2);
        return height == 20 ? pick(2, 3) : pick(0, 1);
    case Kind::Other:
        break;
    }
    return {};
}

void clsAdjustingContainerControl::adjustControls()
{
    if (modV4Globals::gIsCocoa)
        return;
    const int64_t code = modV4Globals::getOS();
    const QFont small = modV4Globals::smallSystemFont();
    // Only the container's own controls: a nested container runs its own pass.
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        const Kind kind = kindOf(control);
        if (kind == Kind::Other)
            continue;
        // Font and height are read before the resize below, so the shift suits the height the
        // control had. With code 7, a text field 22 high in another font than the small one moves
        // down 3.
        const Offset offset = offsetFor(kind, control->font() == small, control->height(), code);
        if (offset.newHeight > 0)
            control->resize(control->width(), offset.newHeight);
        if (offset.shift != 0)
            control->move(control->x(), control->y() + offset.shift);
    }
}
