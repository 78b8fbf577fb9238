/*
 * Draws twelve spokes around the centre of the widget and makes them seem to turn. The timer runs
 * from the show event to the hide event; each timeout moves mLeadingSpoke on and asks for a
 * repaint. paintEvent keeps nothing between calls: it works out every position and shade from that
 * index and the current size.
 */
#include "windows/about/ProgressWheel.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

ProgressWheel::ProgressWheel(QWidget *parent) : QWidget(parent), mTurn(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    // Clicks go on to the window beneath, as they would on a picture.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    mTurn->setInterval(80);
    connect(mTurn, &QTimer::timeout, this, [this] {
        // The remainder takes 11 back to 0. At 80 ms a step, a full turn takes 12 * 80 = 960 ms.
        mLeadingSpoke = (mLeadingSpoke + 1) % kSpokes;
        update();
    });
}

bool ProgressWheel::isSpinning() const { return mTurn->isActive(); }

void ProgressWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    mTurn->start();
}

void ProgressWheel::hideEvent(QHideEvent *event)
{
    // A hidden wheel costs no timer.
    mTurn->stop();
    QWidget::hideEvent(event);
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0 - 0.5;
    const qreal inner = outer * 0.45;
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < kSpokes; ++i) {
        // The spokes behind the leading one fade out.
        const int behind = (mLeadingSpoke - i + kSpokes) % kSpokes;
        QColor spoke = ink;
        // The leading spoke is opaque and the one 11 steps behind has alpha 0.25. With the leader
        // at 2, spoke 5 is (2 - 5 + 12) % 12 = 9 steps behind, which gives about 0.39.
        spoke.setAlphaF(1.0 - 0.75 * behind / (kSpokes - 1.0));
        painter.setPen(QPen(spoke, std::max<qreal>(1.5, side / 9.0), Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / kSpokes);
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.restore();
    }
}
