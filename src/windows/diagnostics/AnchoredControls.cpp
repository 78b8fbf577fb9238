/*
 * Works out each control's rectangle from its stored design place and the difference between the
 * form's present size and its design size. Each resize starts from the design again, so a very
 * small window leaves no lasting shift.
 */
#include "windows/diagnostics/AnchoredControls.h"

namespace {

// One axis: the start and length of a control for a growth of delta.
std::pair<int, int> placed(int start, int length, bool lockedStart, bool lockedEnd, int delta)
{
    // For start 10, length 100 and a growth of 30, both locks give 10 and 130, and the end lock
    // alone gives 40 and 100.
    if (lockedStart && lockedEnd)
        return {start, length + delta};
    if (lockedEnd)
        return {start + delta, length};
    return {start, length};
}

}  // namespace

void AnchoredControls::add(QWidget *control, int edges)
{
    mEntries.push_back({control, control->geometry(), edges});
}

void AnchoredControls::apply(QSize now) const
{
    const int dw = now.width() - mDesign.width();
    const int dh = now.height() - mDesign.height();
    for (const Entry &e : mEntries) {
        // The QPointer turns null once its widget is destroyed; the entry stays in the list and is
        // passed over.
        if (!e.control)
            continue;
        const auto [x, w] = placed(e.design.x(), e.design.width(), e.edges & Left, e.edges & Right, dw);
        const auto [y, h] = placed(e.design.y(), e.design.height(), e.edges & Top, e.edges & Bottom, dh);
        e.control->setGeometry(x, y, w, h);
    }
}

void AnchoredForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mControls.apply(size());
}
