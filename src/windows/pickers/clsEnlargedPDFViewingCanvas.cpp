/*
 * Draws one page region with its marker and mouse lines, and reports presses and keys to the host.
 * The mouse events only store positions and ask for a repaint; paintEvent then builds the view
 * from the stored picture, selected point and pointer position. A press goes out through the
 * pointClicked signal, a key through the handler the host has installed.
 */
#include "windows/pickers/clsEnlargedPDFViewingCanvas.h"

#include "foundation/modV4Globals.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/PointMarker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

clsEnlargedPDFViewingCanvas::clsEnlargedPDFViewingCanvas(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the lines would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint fills the whole view itself
    setCursor(modV4Globals::gCrossCursor ? *modV4Globals::gCrossCursor : QCursor(Qt::CrossCursor));
    initMarker();
}

void clsEnlargedPDFViewingCanvas::initMarker() { mPointMarker = modPointMarker::buildMarker(); }

void clsEnlargedPDFViewingCanvas::setPic(const QImage &picture, const std::optional<QPointF> &point)
{
    mPic = picture;
    // A missing point keeps the earlier selection, so a new picture does not drop the marker.
    // Clearing it takes setSelectedPoint.
    if (point)
        mSelectedPoint = point;
    update();
}

void clsEnlargedPDFViewingCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Runs even without a picture, because an opaque widget gets no background from Qt.
    fillAroundPicture(painter, rect(), mPic, QColor(0xAA, 0xAA, 0xAA));
    if (mPic.isNull())
        return;
    painter.drawImage(QPointF(0, 0), mPic);
    if (mSelectedPoint) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        mPointMarker->paint(painter, mSelectedPoint->x(), mSelectedPoint->y());
        painter.restore();
    }
    // leaveEvent stores -1 for both coordinates, so the paint stops here and no lines are drawn
    // once the pointer has left.
    if (mMouseX < 0 || mMouseX > width() || mMouseY < 0 || mMouseY > height())
        return;
    const QColor green(0x00, 0xFF, 0x00), blue(0x00, 0x00, 0xFF);
    // The selected point may lie between pixels, so it is rounded first: y = 120.4 is level with
    // mouse row 120, while 120.6 is level with row 121.
    const bool levelY = mSelectedPoint && std::lround(mSelectedPoint->y()) == mMouseY;
    const bool levelX = mSelectedPoint && std::lround(mSelectedPoint->x()) == mMouseX;
    painter.setPen(levelY ? green : blue);
    painter.drawLine(QPointF(0, mMouseY), QPointF(width(), mMouseY));
    painter.setPen(levelX ? green : blue);
    painter.drawLine(QPointF(mMouseX, 0), QPointF(mMouseX, height()));
}

void clsEnlargedPDFViewingCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    mSelectedPoint = QPointF(at.x(), at.y());
    // The point is stored before the signal goes out, so a slot that asks for getSelectedPoint
    // gets the new one.
    emit pointClicked(this, *mSelectedPoint);
    update();
    // The press is not kept: the view has nothing to do with a drag or the release.
    event->ignore();
}

void clsEnlargedPDFViewingCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    mMouseX = at.x();
    mMouseY = at.y();
    update();
}

void clsEnlargedPDFViewingCanvas::leaveEvent(QEvent *)
{
    mMouseX = -1;
    mMouseY = -1;
    update();
}

// A key other than the arrows gives the first UTF-16 unit of its text, so "a" gives 97. A key
// without text gives 0.
int clsEnlargedPDFViewingCanvas::keyCode(int qtKey, const QString &text)
{
    switch (qtKey) {
    case Qt::Key_Left: return 28;
    case Qt::Key_Right: return 29;
    case Qt::Key_Up: return 30;
    case Qt::Key_Down: return 31;
    default: return text.isEmpty() ? 0 : int(text.at(0).unicode());
    }
}

void clsEnlargedPDFViewingCanvas::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        // A modifier alone is no key for the host.
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Shift as it came with this key, not as it is held when the key is read.
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (mKeyDown && mKeyDown(*this, keyCode(event->key(), event->text()), shift)) {
        event->accept();
        return;
    }
    // A key the host did not use goes to the base class, which ignores it and so lets the parent
    // widget have it.
    QWidget::keyPressEvent(event);
}
