/*
 * Scrolls by keeping an origin that is minus the scroll position, with ScrollTo as the one place
 * here that writes it. ScrollBy and SetExtent only work out a target and hand it on; ScrollTo
 * clamps it, repaints and brings the bars into line. A move of a bar takes the other way round,
 * through ScrollbarValueChanged out to the host, and changes no origin by itself. A mouse press is
 * offered to the host first, and its answer decides whether drag and release signals follow.
 */
#include "view/ScrollCanvas.h"

#include "view/SCScrollBar.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace {

// A scroll position fits the 32-bit origins.
int64_t clampPosition(int64_t wanted, int64_t extent, int64_t size)
{
    // Extent 1000 in a view of 300 gives 700 as the furthest position, so a wanted 900 becomes
    // 700. Content smaller than the view stays at 0.
    const int64_t most = std::max<int64_t>(0, extent - size);
    return std::clamp<int64_t>(std::min(wanted, most), 0, std::numeric_limits<int32_t>::max());
}

}  // namespace

ScrollCanvas::ScrollCanvas(QWidget *parent) : QWidget(parent)
{
    // The host paints the whole content; nothing is erased under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and MouseMove would miss plain
    // hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

ScrollCanvas::~ScrollCanvas()
{
    if (mRegistered)
        modV4Globals::unRegisterDarkModeResponder(this);
}

void ScrollCanvas::Event_Open()
{
    if (mOpen)
        return;
    // Set before any signal, so a handler that shows the canvas cannot open it twice. Event_Close
    // leaves it set, so a later show does not bind again.
    mOpen = true;
    emit BeforeOpen();
    modV4Globals::registerDarkModeResponder(this);
    mRegistered = true;
    if (parentWidget()) {
        // A failed lookup leaves a bar the host assigned itself in place.
        if (SCScrollBar *h = bindBar(HScrollBarName))
            hScrollBar = h;
        if (SCScrollBar *v = bindBar(VScrollBarName))
            vScrollBar = v;
    }
    UpdateScrollBars();
    emit Open();
}

SCScrollBar *ScrollCanvas::bindBar(const QString &name)
{
    auto *bar = qobject_cast<SCScrollBar *>(FindControlByName(parentWidget(), name));
    if (!bar)
        return nullptr;
    bar->client = this;
    bar->setVisible(true);
    return bar;
}

void ScrollCanvas::Event_Close()
{
    hScrollBar = nullptr;
    vScrollBar = nullptr;
    if (mRegistered) {
        modV4Globals::unRegisterDarkModeResponder(this);
        mRegistered = false;
    }
    emit Close2();
}

QWidget *ScrollCanvas::FindControlByName(QWidget *window, const QString &name)
{
    if (!window || name.trimmed().isEmpty())
        return nullptr;
    const auto controls = window->findChildren<QWidget *>();
    for (QWidget *w : controls)
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

void ScrollCanvas::ScrollbarValueChanged()
{
    const int64_t h = hScrollBar ? hScrollBar->value() : 0;
    const int64_t v = vScrollBar ? vScrollBar->value() : 0;
    emit scrollEvent(h, v);
}

void ScrollCanvas::ScrollBy(int64_t dx, int64_t dy)
{
    // Saturating: a delta near the 64-bit ends is clamped by ScrollTo anyway.
    const auto add = [](int64_t a, int64_t b) {
        int64_t r = 0;
        // Only two operands of the same sign can overflow, so the sign of b tells which end was
        // passed.
        if (__builtin_add_overflow(a, b, &r))
            return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return r;
    };
    // The position is minus the origin: at xOrigin -200 a dx of 50 asks for 250.
    ScrollTo(add(dx, -static_cast<int64_t>(xOrigin)), add(dy, -static_cast<int64_t>(yOrigin)));
}

void ScrollCanvas::ScrollTo(int64_t x, int64_t y)
{
    const int64_t newX = clampPosition(x, extentWidth, width());
    const int64_t newY = clampPosition(y, extentHeight, height());
    if (xOrigin == -newX && yOrigin == -newY)
        return;
    xOrigin = static_cast<int32_t>(-newX);
    yOrigin = static_cast<int32_t>(-newY);
    // No pixel shift first: the host paints all of the canvas at every pass (its
    // overlays follow the content), so shifted pixels would only be painted over.
    update();
    oldXRatio = extentWidth != 0 ? static_cast<double>(xOrigin) / static_cast<double>(extentWidth) : 0;
    oldYRatio = extentHeight != 0 ? static_cast<double>(yOrigin) / static_cast<double>(extentHeight) : 0;
    UpdateScrollBars();
}

void ScrollCanvas::SetExtent(int64_t width, int64_t height)
{
    extentWidth = width;
    extentHeight = height;
    // Scrolling to the present position clamps it anew: at 700 in a view of 300, an extent cut to
    // 600 pulls it back to 300.
    ScrollTo(-static_cast<int64_t>(xOrigin), -static_cast<int64_t>(yOrigin));
}

void ScrollCanvas::UpdateScrollBars()
{
    const int64_t hMax = std::max<int64_t>(0, extentWidth - width());
    const int64_t vMax = std::max<int64_t>(0, extentHeight - height());
    if (hScrollBar) {
        // SetValues is silent; a reported change would come back as a scrollEvent.
        hScrollBar->SetValues(-static_cast<int64_t>(xOrigin), hMax);
        emit updateRulers(1, 0);
    }
    if (vScrollBar) {
        vScrollBar->SetValues(-static_cast<int64_t>(yOrigin), vMax);
        emit updateRulers(0, 1);
    }
}

void ScrollCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The opaque attribute stops Qt from erasing, so with no painter connected the background must
    // be filled here.
    if (!isSignalConnected(QMetaMethod::fromSignal(&ScrollCanvas::paint))) {
        p.fillRect(rect(), palette().window());
        return;
    }
    emit paint(p);
}

void ScrollCanvas::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Event_Open();
}

void ScrollCanvas::keyPressEvent(QKeyEvent *e) { e->accept(); }

void ScrollCanvas::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // Stored before the call, because MouseDown may read it. With no handler the press counts as
    // refused and goes on to the parent.
    PressedButton = e->button();
    mPressTaken = MouseDown && MouseDown(p.x(), p.y());
    if (mPressTaken)
        e->accept();
    else
        e->ignore();
}

void ScrollCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    // A taken press of another button still reports MouseMove, not MouseDrag.
    if (mPressTaken && (e->buttons() & Qt::LeftButton))
        emit MouseDrag(p.x(), p.y());
    else
        emit MouseMove(p.x(), p.y());
}

void ScrollCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (mPressTaken) {
        mPressTaken = false;
        const QPoint p = e->position().toPoint();
        emit MouseUp(p.x(), p.y());
    }
}

void ScrollCanvas::enterEvent(QEnterEvent *) { emit MouseEnter(); }

void ScrollCanvas::leaveEvent(QEvent *) { emit MouseExit(); }
