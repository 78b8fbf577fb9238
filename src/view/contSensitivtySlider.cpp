#include "view/contSensitivtySlider.h"

#include "foundation/modV4WindowPlacement.h"
#include "platform/widgets/FocusRing.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

// The style marks a focused slider on its handle alone, easily missed: it gets the
// ring the window's other controls show.
class RingedSlider final : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QSlider::paintEvent(event);
        if (FocusRing::shows(this)) {
            QPainter painter(this);
            FocusRing::paint(painter, this);
        }
    }
};

}  // namespace

contSensitivtySlider::contSensitivtySlider(QWidget *parent) : clsAdjustingContainerControl(parent)
{
    setObjectName(QStringLiteral("contSensitivtySlider"));
    resize(335, 30);
    mSlider = new RingedSlider(Qt::Horizontal, this);
    mSlider->setObjectName(QStringLiteral("Slider1"));
    mSlider->setGeometry(24, 2, 307, 27);
    mSlider->setRange(0, 20);
    mSlider->setValue(0);
    // An arrow key moves one position (5 on the label); so does a click beside the
    // handle (Page Up and Page Down are the page keys everywhere).
    mSlider->setSingleStep(1);
    mSlider->setPageStep(1);
    mSlider->setTracking(true);
    mSlider->setTickPosition(QSlider::TicksBelow);
    mSlider->setTickInterval(1);

    mLabel = new QLabel(QStringLiteral("0"), this);
    mLabel->setObjectName(QStringLiteral("StaticText1"));
    mLabel->setGeometry(-2, 6, 21, 20);
    mLabel->setFont(modV4Globals::smallSystemFont());
    mLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mLabel->setTextInteractionFlags(Qt::NoTextInteraction);

    // Tab stops at the slider, which takes the arrow keys and draws the focus as
    // Qt's sliders do; the container around it is passed by. (A focus proxy would
    // make the container a stop of its own wherever it lies in the window's chain.)
    setFocusPolicy(Qt::NoFocus);
    mSlider->setFocusPolicy(Qt::StrongFocus);

    connect(mSlider, &QSlider::valueChanged, this, &contSensitivtySlider::Slider1_ValueChanged);
}

void contSensitivtySlider::Slider1_ValueChanged(int position)
{
    if (updateInProgress)
        return;
    mLabel->setText(QString::number(position * 5));
    emit valueChanged(1.0 - static_cast<double>(position) / 20.0);
}

void contSensitivtySlider::setValue(double tolerance)
{
    updateInProgress = true;
    const double wanted = std::round((1.0 - tolerance) * 20.0);
    if (std::isfinite(wanted))
        mSlider->setValue(static_cast<int>(std::clamp(wanted, -1e9, 1e9)));
    mLabel->setText(QString::number(mSlider->value() * 5));
    updateInProgress = false;
}

void contSensitivtySlider::resizeEvent(QResizeEvent *e)
{
    clsAdjustingContainerControl::resizeEvent(e);
    // The slider keeps its left edge and follows the right one.
    mSlider->setGeometry(24, 2, std::max(0, width() - 28), 27);
}
