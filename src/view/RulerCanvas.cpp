#include "view/RulerCanvas.h"

#include "foundation/modDebug.h"
#include "view/GraphicRuler.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

RulerCanvas::RulerCanvas(QWidget *parent) : QWidget(parent)
{
    // Every paint covers the whole canvas with the ruler picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

RulerCanvas::~RulerCanvas() = default;

void RulerCanvas::MousePosition(int64_t x, int64_t y)
{
    if (!ruler)
        return;
    if (ruler->isHorizontal())
        ruler->UpdateMousePosition(this, x <= 0 ? -1 : x, 0, 0);
    else
        ruler->UpdateMousePosition(this, 0, y <= 0 ? -1 : y, 0);
}

// Without a ruler these do nothing: a host that has not made its rulers yet must not
// bring the program down.
void RulerCanvas::refreshForScale(int64_t percent)
{
    if (!ruler)
        return;
    ruler->refreshForScale(percent);
    followPixelRatio();
}

void RulerCanvas::Reset(std::shared_ptr<QJRulerStyle> style, int64_t textLocation, double scale)
{
    if (!ruler)
        return;
    // The host makes its rulers before it knows the screen; the first reset draws at
    // the screen's density.
    ruler->ChangePixelRatio(devicePixelRatioF());
    ruler->Reset(std::move(style), textLocation, scale);
    ruler->BlitRuler(this, 0, 0);
}

void RulerCanvas::Set3D(bool on)
{
    if (!ruler)
        return;
    ruler->Set3D(on);
    ruler->BlitRuler(this, 0, 0);
    const QPoint p = mapFromGlobal(QCursor::pos());
    MousePosition(p.x(), p.y());
}

void RulerCanvas::Update()
{
    if (ruler)
        ruler->Update();
}

void RulerCanvas::followPixelRatio()
{
    if (ruler && ruler->ChangePixelRatio(devicePixelRatioF()))
        ruler->BlitRuler(this, 0, 0);
}

bool RulerCanvas::event(QEvent *e)
{
    const bool handled = QWidget::event(e);
    // Sent to every widget of a window that moved to another screen (Qt 6.4 has no
    // event of its own for a change of density).
    if (e->type() == QEvent::ScreenChangeInternal)
        followPixelRatio();
    return handled;
}

void RulerCanvas::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    followPixelRatio();
}

void RulerCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintInto(p, width(), height());
}

void RulerCanvas::paintInto(QPainter &p, int canvasWidth, int canvasHeight)
{
    if (!ruler)
        return;
    try {
        if (!mRulerPic || mRulerPic->isNull()) {
            if (mDoUpdateMousePos)
                throw std::logic_error("no ruler picture to mark");
            return;
        }
        if (mDoBlit) {
            mDrawScaled = false;
            mDoBlit = false;
        }
        if (mDoUpdateMousePos) {
            mDrawScaled = true;
            mMarkerShown = true;
            mDoUpdateMousePos = false;
        }
        const QImage &pic = *mRulerPic;
        // The picture's size as the canvas measures it (a high-density picture holds
        // more device pixels).
        const QSizeF logical = pic.deviceIndependentSize();
        const double pw = logical.width(), ph = logical.height();
        if (mDrawScaled)
            p.drawImage(QRectF(0, 0, canvasWidth, canvasHeight), pic, QRectF(pic.rect()));
        else
            p.drawImage(QPoint(0, 0), pic);
        if (mMarkerShown && mDashOBJ && canvasWidth > 0 && canvasHeight > 0) {
            const bool horizontal = mSide == 1 || mSide == 3;
            const double x = horizontal ? static_cast<double>(mMouseX) / (pw / canvasWidth) : mMouseX;
            const double y = horizontal ? mMouseY : static_cast<double>(mMouseY) / (ph / canvasHeight);
            DrawObject(p, *mDashOBJ, x, y);
        }
    } catch (...) {
        modDebug::debug(QStringLiteral("exception in RulerCanvas.Paint"));
    }
}

QImage RulerCanvas::paintedImage()
{
    const double ratio = devicePixelRatioF();
    QImage out((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    paintInto(p, width(), height());
    return out;
}

void RulerCanvas::mousePressEvent(QMouseEvent *e) { e->ignore(); }
