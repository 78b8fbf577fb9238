/*
 * Turns line differences into filled shapes in an off-screen picture and copies that picture to
 * the widget on each repaint. UpdateLineDiffs gets the rows of each block's edges from offsetOf,
 * fills the shapes and asks for a repaint. The rows are fixed in the picture at that moment, so a
 * scroll, a resize or a new colour takes effect only when UpdateLineDiffs runs again. paintEvent
 * computes no positions; it draws the stored picture and then lets the Paint handler draw over it.
 */
#include "textdiff/WexDiffCanvas.h"
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using WexDiff::Side;

WexDiffCanvas::WexDiffCanvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Qt does not clear the widget before paintEvent with this set, so paintEvent has to fill the
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WexDiffCanvas::setPane(Side side, const WexDiff::ifDiffPaneGeometry *pane)
{
    mPanes[side == Side::Left ? 0 : 1] = pane;
}

int64_t WexDiffCanvas::offsetOf(Side side, int64_t line, bool top)
{
    if (VerticalOffset)
        return VerticalOffset(*this, side, line, top);
    if (const WexDiff::ifDiffPaneGeometry *pane = mPanes[side == Side::Left ? 0 : 1])
        return WexDiff::paneVerticalOffset(*pane, line, top);
    return 0;
}

void WexDiffCanvas::UpdateLineDiffs(const WexDiff::Differences *lineDiffs)
{
    // A 32-bit picture rather than a 16-bit one, so the form's colours show exactly.
    const qreal ratio = devicePixelRatioF();
    // The size is in device pixels, rounded up: a width of 41 at a ratio of 1.5 gives 61.5, so 62.
    // At least 1 by 1, because an empty QImage is null and cannot be painted on.
    QImage picture(QSize(std::max(1, int(std::ceil(width() * ratio))), std::max(1, int(std::ceil(height() * ratio)))),
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    const qreal w = width();
    const qreal h = height();
    {
        // The painter has to be gone before the picture is moved into mBackdrop, hence the block
        // around it.
        QPainter g(&picture);
        g.fillRect(QRectF(0, 0, std::max<qreal>(w, 1), std::max<qreal>(h, 1)), BackgroundColor);
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(Qt::NoPen);
        const int wi = static_cast<int>(w);
        if (lineDiffs) {
            for (const WexDiff::Difference &d : lineDiffs->AllDiffs()) {
                const int64_t lt = offsetOf(Side::Left, d.LeftStart(), true);
                // An end below 0 puts the bottom on the same row as the top, so this side shrinks
                // to a point and the connector becomes a triangle.
                const int64_t lb = d.LeftEnd() < 0 ? lt : offsetOf(Side::Left, d.LeftEnd(), false);
                const int64_t rt = offsetOf(Side::Right, d.RightStart(), true);
                const int64_t rb = d.RightEnd() < 0 ? rt : offsetOf(Side::Right, d.RightEnd(), false);
                // Drawn when any part of it lies within the canvas: a block that starts
                // above the view and ends below it still crosses it.
                const int64_t top = std::min({lt, lb, rt, rb});
                const int64_t bottom = std::max({lt, lb, rt, rb});
                if (double(bottom) < 0.0 || double(top) > h)
                    continue;
                const QColor fill = lt == lb   ? MarkerColorOnlyLeft
                                    : rt == rb ? MarkerColorOnlyRight
                                               : MarkerColorBothSides;
                // Rows are 64-bit but QPoint holds int. Clamping keeps a far row from wrapping
                // round to the wrong side: 5,000,000,000 becomes 1,000,000.
                auto clampY = [](int64_t y) { return int(std::clamp<int64_t>(y, -1'000'000, 1'000'000)); };
                const QPolygon connector({QPoint(0, clampY(lt)), QPoint(0, clampY(lb)), QPoint(wi, clampY(rb)),
                                          QPoint(wi, clampY(rt))});
                g.setBrush(fill);
                g.drawPolygon(connector);
                // The handler gets the rows unclamped and a pen in the connector's colour. The pen
                // is taken away again afterwards, or the next connector would get an outline.
                if (PaintMarker) {
                    g.setPen(fill);
                    PaintMarker(*this, g, d, lt, lb, rt, rb);
                    g.setPen(Qt::NoPen);
                }
            }
        }
    }
    mBackdrop = std::move(picture);
    update();
}

void WexDiffCanvas::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Null until UpdateLineDiffs has run for the first time.
    if (mBackdrop.isNull())
        p.fillRect(rect(), BackgroundColor);
    else
        p.drawImage(QPointF(0, 0), mBackdrop);
    if (Paint)
        Paint(*this, p, event->region());
}

// The canvas takes the user's events for itself and does nothing with them.
void WexDiffCanvas::mousePressEvent(QMouseEvent *event) { event->accept(); }
void WexDiffCanvas::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
void WexDiffCanvas::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void WexDiffCanvas::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void WexDiffCanvas::wheelEvent(QWheelEvent *event) { event->accept(); }
void WexDiffCanvas::keyPressEvent(QKeyEvent *event) { event->accept(); }
void WexDiffCanvas::keyReleaseEvent(QKeyEvent *event) { event->accept(); }
void WexDiffCanvas::contextMenuEvent(QContextMenuEvent *event) { event->accept(); }
