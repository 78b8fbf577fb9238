/*
 * Wraps the editor area in a pane and stands between it and the window. Calls on the pane go down
 * to the area, and what the area reports to its host comes back out here as the pane's optional
 * events. The constructor lets the area fill the pane and registers the pane as its host. Vertical
 * positions are turned from the area's pixels into the pane's on the way out.
 */
#include "platform/widgets/CustomScrollableEditField.h"

#include <QVBoxLayout>

CustomScrollableEditField::CustomScrollableEditField(QWidget *parent) : QWidget(parent), mField(new CustomEditField(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mField);
    // Focus given to the pane goes on to the area, so the pane can refuse it for itself.
    setFocusProxy(mField);
    mField->setHost(this);
}

void CustomScrollableEditField::setText(const QString &text)
{
    // The area has the new text before the event is raised, so a handler reading the pane sees the
    // new content.
    mField->setText(text);
    if (TextChanged)
        TextChanged(*this);
}

void CustomScrollableEditField::setText(PreparedPaneText prepared)
{
    mField->setText(std::move(prepared));
    if (TextChanged)
        TextChanged(*this);
}

void CustomScrollableEditField::setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    mField->setSyntaxDefinition(std::move(definition));
}

int64_t CustomScrollableEditField::topOffset() const
{
    // The area lies inside the editor's frame, the editor inside this pane.
    return -(int64_t(mField->geometry().top()) + mField->areaTop());
}

int64_t CustomScrollableEditField::VerticalOffset(int64_t line, bool top) const
{
    if (line < 0 || lineCount() <= 0)
        return 0;
    // Subtracting the negative offset adds the distance between the two top edges: with the editor
    // at 0 and areaTop 2, topOffset is -2 and 30 in the area becomes 32 in the pane.
    return mField->verticalOffsetInArea(line, top) - topOffset();
}

bool CustomScrollableEditField::editFieldUseBackgroundColorForLine(int64_t line, QColor &color)
{
    return UseBackgroundColorForLine ? UseBackgroundColorForLine(*this, line, color) : false;
}

void CustomScrollableEditField::editFieldPaintAboveLine(int64_t line, QPainter &g, int64_t x, int64_t y, int64_t w,
                                                        int64_t h)
{
    if (PaintAboveLine)
        PaintAboveLine(*this, line, g, x, y, w, h);
}

bool CustomScrollableEditField::editFieldKeyDown(const QString &key)
{
    return KeyDown ? KeyDown(*this, key) : false;
}

// The events for one direction come first and the common one last, once per call even when both
// directions moved.
void CustomScrollableEditField::editFieldScrolled(bool horizontal, bool vertical)
{
    if (horizontal && HorizontalScrollValueChanged)
        HorizontalScrollValueChanged(*this);
    if (vertical && VerticalScrollValueChanged)
        VerticalScrollValueChanged(*this);
    if (ScrollValuesChanged)
        ScrollValuesChanged(*this);
}

void CustomScrollableEditField::editFieldMouseEnter()
{
    if (MouseEnter)
        MouseEnter(*this);
}

void CustomScrollableEditField::editFieldMouseMove(int64_t x, int64_t y)
{
    if (MouseMove)
        MouseMove(*this, x, y);
}

void CustomScrollableEditField::editFieldMouseExit()
{
    if (MouseExit)
        MouseExit(*this);
}

bool CustomScrollableEditField::editFieldContextualMenu(const QPoint &at)
{
    return ConstructContextualMenu ? ConstructContextualMenu(*this, at) : false;
}

void CustomScrollableEditField::editFieldControlClickInLine(int64_t offset, int64_t lineNumber)
{
    if (controlClickInLine)
        controlClickInLine(*this, offset, lineNumber);
}

void CustomScrollableEditField::editFieldLineDoubleClicked(int64_t offset, int64_t lineNumber)
{
    if (lineDoubleClicked)
        lineDoubleClicked(*this, offset, lineNumber);
}
