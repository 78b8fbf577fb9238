#include "view/SCScrollBar.h"

#include "view/ScrollCanvas.h"

#include <algorithm>
#include <limits>

namespace {

int toBarRange(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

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

void SCScrollBar::onValueChanged(int)
{
    if (noReportChange)
        return;
    // An unbound bar has nobody to tell; it only raises its own event.
    if (client)
        client->ScrollbarValueChanged();
    emit valueChangedEvent(false);
}
