/*
 * Draws a two-sided switch by hand and turns mouse input into a boolean value. Two pieces of state
 * run side by side: mValue is the logical setting, while mPosition, from 0 to 1, says where the
 * knob is drawn, and painting goes by mPosition alone. A click or drag that changes the value goes
 * through setValue, as code does, and the knob then follows. The slide animation and a drag both
 * write mPosition, so a press stops the slide before the drag takes over.
 */
#include "platform/widgets/ZirconSwitch.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

// Room between a caption and the track's end or the knob.
constexpr int kCaptionPad = 6;
// Sideways pixels before a press becomes a drag: a shift of 2 is still a click, 3 starts a drag.
constexpr int kDragSlop = 3;

}  // namespace

ZirconSwitch::ZirconSwitch(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    mSlide = new QVariantAnimation(this);
    mSlide->setDuration(120);
    connect(mSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        mPosition = v.toReal();
        update();
    });
}

// The early return also ends a loop in which an Action handler sets the value it was just told of.
// Action comes last, so a handler reads the new value although the knob may still be sliding.
void ZirconSwitch::setValue(bool value)
{
    if (value == mValue)
        return;
    mValue = value;
    moveKnobTo(value);
    if (mOpened)
        emit Action();
}

void ZirconSwitch::moveKnobTo(bool value)
{
    const qreal target = value ? 1.0 : 0.0;
    // A slide still running would overwrite the position set below.
    mSlide->stop();
    if (mAnimated && mOpened && isVisible()) {
        // Starts from where the knob is, not from the far end: one let go at 0.7 on its way to 1
        // covers the remaining 0.3 in the full duration.
        mSlide->setStartValue(mPosition);
        mSlide->setEndValue(target);
        mSlide->start();
    } else {
        mPosition = target;
        update();
    }
}

void ZirconSwitch::setAlign(int align)
{
    mAlign = std::clamp(align, 0, 2);
    update();
}

void ZirconSwitch::setControlSize(int size)
{
    mControlSize = std::clamp(size, 0, 2);
    update();
}

void ZirconSwitch::setControlWidth(int width)
{
    mControlWidth = width;
    update();
}

void ZirconSwitch::setLeftSideCaption(const QString &caption)
{
    mLeftCaption = caption;
    update();
}

void ZirconSwitch::setRightSideCaption(const QString &caption)
{
    mRightCaption = caption;
    update();
}

void ZirconSwitch::setLeftSideColor(const QColor &color)
{
    mLeftColor = color;
    update();
}

void ZirconSwitch::setRightSideColor(const QColor &color)
{
    mRightColor = color;
    update();
}

QFont ZirconSwitch::captionFont() const
{
    QFont f = font();
    // Heights 20, 16 and 12 give 12, 10 and 7 pixels.
    f.setPixelSize(std::max(7, drawnHeight() * 5 / 8));
    return f;
}

int ZirconSwitch::drawnWidth() const
{
    // Any negative width, not only -1, selects the fitted one.
    if (mControlWidth >= 0)
        return mControlWidth;
    const QFontMetrics m(captionFont());
    // The wider caption counts, so the track keeps its width when it flips. A caption of 20 pixels
    // at height 20 gives 20 + 12 + 20 = 52.
    const int caption = std::max(m.horizontalAdvance(mLeftCaption), m.horizontalAdvance(mRightCaption));
    return caption + 2 * kCaptionPad + drawnHeight();
}

QRect ZirconSwitch::drawnRect() const
{
    const int w = drawnWidth(), h = drawnHeight();
    int x = 0;
    if (mAlign == 1)
        x = static_cast<int>(std::floor((width() - w) / 2.0));
    else if (mAlign == 2)
        x = width() - w;
    const int y = (height() - h) / 2;
    return {x, y, w, h};
}

qreal ZirconSwitch::knobLeft(qreal position) const
{
    const QRect r = drawnRect();
    // The knob lies at the end away from the side shown: right with the left side.
    return r.left() + 1 + position * (r.width() - r.height());
}

void ZirconSwitch::ensureOpened()
{
    if (mOpened)
        return;
    // Set before the signal, so a handler that calls ensureOpened does not raise Open again, and a
    // value changed in the handler already raises Action.
    mOpened = true;
    emit Open();
}

void ZirconSwitch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureOpened();
}

void ZirconSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels.
    const QRectF r = QRectF(drawnRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    // The side shown follows the knob, so during a drag colour and caption change at the middle
    // while mValue waits for the release.
    const bool leftShown = mPosition >= 0.5;
    const QColor track = leftShown ? mLeftColor : mRightColor;
    p.setPen(QPen(track.darker(leftShown ? 115 : 125), 1));
    p.setBrush(track);
    p.drawRoundedRect(r, radius, radius);

    // The caption fills the part of the track the knob leaves free.
    const qreal knob = r.height() - 2;
    const qreal kx = knobLeft(mPosition);
    QRectF text = leftShown ? QRectF(r.left(), r.top(), kx - r.left(), r.height())
                            : QRectF(kx + knob, r.top(), r.right() - kx - knob, r.height());
    p.setFont(captionFont());
    p.setPen(leftShown ? QColor(Qt::white) : QColor(0x44, 0x44, 0x44));
    p.drawText(text, Qt::AlignCenter, leftShown ? mLeftCaption : mRightCaption);

    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(kx, r.top() + 1, knob, knob));
}

void ZirconSwitch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled() || !drawnRect().contains(event->position().toPoint())) {
        // Ignored presses go on to the parent; mPressed stays false, so the moves and release that
        // follow do nothing here.
        event->ignore();
        return;
    }
    mPressed = true;
    mDragging = false;
    mPressX = event->position().toPoint().x();
    // A knob caught in mid-slide is dragged on from that point.
    mPressPosition = mPosition;
    mSlide->stop();
}

void ZirconSwitch::mouseMoveEvent(QMouseEvent *event)
{
    if (!mPressed)
        return;
    const int dx = event->position().toPoint().x() - mPressX;
    if (!mDragging && std::abs(dx) < kDragSlop)
        return;
    mDragging = true;
    const QRect r = drawnRect();
    // Same travel as in knobLeft: in a 52 by 20 track, 16 pixels of 32 move the knob by half. The
    // minimum of 1 prevents a division by zero when the track is as wide as it is high.
    const int travel = std::max(1, r.width() - r.height());
    mPosition = std::clamp(mPressPosition + static_cast<qreal>(dx) / travel, 0.0, 1.0);
    update();
}

void ZirconSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mPressed || event->button() != Qt::LeftButton)
        return;
    mPressed = false;
    // A drag is judged by where the knob ended; a click flips the value, however far an
    // interrupted slide had got.
    const bool wanted = mDragging ? mPosition >= 0.5 : !mValue;
    mDragging = false;
    if (wanted == mValue)
        moveKnobTo(mValue);  // a drag that fell short slides back
    else
        setValue(wanted);
}
