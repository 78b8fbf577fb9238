#include "view/SCScrollBar.h"

#include "view/ScrollCanvas.h"

#include <QRegion>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

int toBarRange(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The styles whose bars are drawn the same outside the thumb at every value between the
// ends (the tests check it pixel for pixel); any other style repaints the whole bar.
bool thumbOnlyRepaints(const QStyle *style)
{
    if (!style || style->styleHint(QStyle::SH_ScrollBar_Transient))
        return false;
    const QString name = style->name();
    return name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

// Room beside the thumb for what a style draws just outside it (edges, shadows).
constexpr int kThumbMargin = 2;

}  // namespace

SCScrollBar::SCScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    connect(this, &QAbstractSlider::valueChanged, this, &SCScrollBar::onValueChanged);
}

SCScrollBar::~SCScrollBar() = default;

void SCScrollBar::SetValues(int64_t value, int64_t maximum)
{
    noReportChange = true;
    setMaximum(toBarRange(maximum));
    setValue(toBarRange(value));
    noReportChange = false;
}

void SCScrollBar::SetValueAndDisplay(int64_t value, int64_t maximum)
{
    setMaximum(toBarRange(maximum));
    setValue(toBarRange(value));
}

void SCScrollBar::Event_Close() { client = nullptr; }

QRect SCScrollBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void SCScrollBar::sliderChange(SliderChange change)
{
    const QRect before = mThumb;
    // At an end a style may draw its arrow buttons otherwise, so a bar that is or was
    // at an end repaints whole; so does a bar whose thumb is being dragged.
    const bool inside = value() > minimum() && value() < maximum() && !isSliderDown() && thumbOnlyRepaints(style());
    const QRect after = inside ? thumbRect() : QRect();
    mThumb = after;
    if (change != SliderValueChange || !before.isValid() || !after.isValid()) {
        QScrollBar::sliderChange(change);
        return;
    }
    // A thumb that stays on the same pixels shows the same bar.
    if (before == after)
        return;
    // The thumb looks the same all along its length, so only the stretches its two
    // ends swept over change: where it left the groove bare and where it newly covers.
    const bool across = orientation() == Qt::Horizontal;
    const auto strip = [&](int from, int to) {
        const int low = std::min(from, to) - kThumbMargin, extent = std::abs(to - from) + 1 + 2 * kThumbMargin;
        return (across ? QRect(low, 0, extent, height()) : QRect(0, low, width(), extent)).intersected(rect());
    };
    QRegion dirty;
    if (across)
        dirty = QRegion(strip(before.left(), after.left())) + strip(before.right(), after.right());
    else
        dirty = QRegion(strip(before.top(), after.top())) + strip(before.bottom(), after.bottom());
    update(dirty);
}

void SCScrollBar::changeEvent(QEvent *e)
{
    // A new style, palette or state draws the whole bar anew.
    mThumb = QRect();
    QScrollBar::changeEvent(e);
}

void SCScrollBar::resizeEvent(QResizeEvent *e)
{
    mThumb = QRect();
    QScrollBar::resizeEvent(e);
}

void SCScrollBar::onValueChanged(int)
{
    if (noReportChange)
        return;
    // An unbound bar has nobody to tell; it only raises its own event.
    if (client)
        client->ScrollbarValueChanged();
    emit valueChangedEvent(false);
}
