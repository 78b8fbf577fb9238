/*
 * Draws a ruler into an off-screen picture and hands that picture to a canvas. Reset stores the
 * settings, sets the font, lets the style build the ticks and then calls Update, which turns the
 * scroll offset into the drawing origin and has the style draw into the context g. BlitRuler
 * passes the picture on, so it has to follow a redraw for the canvas to be told. Exceptions raised
 * while building or drawing end as log lines.
 */
#include "view/GraphicRuler.h"

#include "foundation/modDebug.h"
#include "view/QJRulerStyle.h"
#include "view/RulerCanvas.h"

#include <algorithm>
#include <cmath>

namespace {

void logFailure(const char *method) { modDebug::debug(QStringLiteral("exception in GraphicRuler.%1").arg(method)); }

}  // namespace

GraphicRuler::GraphicRuler(int64_t width, int64_t height, int64_t rulerSide, double pixelRatio)
{
    try {
        picDepth = 32;
        mPixelRatio = usableRatio(pixelRatio);
        makePicture(width, height);
        construct(g, rulerSide);
    } catch (...) {
        logFailure("Constructor");
    }
}

GraphicRuler::GraphicRuler(std::shared_ptr<RulerGraphics> graphics, int64_t rulerSide)
{
    construct(std::move(graphics), rulerSide);
}

void GraphicRuler::construct(std::shared_ptr<RulerGraphics> graphics, int64_t rulerSide)
{
    // The side and the context must be set before MakeDashPic, which reads both to orient and size
    // the marker.
    side = rulerSide;
    g = std::move(graphics);
    scale = 1.0;
    picDepth = 32;
    MakeDashPic();
}

double GraphicRuler::usableRatio(double ratio)
{
    // NaN, infinity, zero and negative ratios become 1; others are held to the range, so 0.1 gives
    // 0.25 and 12 gives 8.
    return std::isfinite(ratio) && ratio > 0 ? std::clamp(ratio, 0.25, 8.0) : 1.0;
}

void GraphicRuler::makePicture(int64_t width, int64_t height)
{
    // The requested size is kept unclamped, so a later change to a lower ratio can bring back
    // sides that the pixel bound cut at a higher one.
    mWidth = width;
    mHeight = height;
    const double r = mPixelRatio;
    // Logical sides whose device pixels stay within the bound; the device sides cover
    // them (rounded up), so the canvas is covered whatever the ratio.
    const int64_t most = static_cast<int64_t>(std::floor(static_cast<double>(kMostPixels) / r));
    const int w = static_cast<int>(std::clamp<int64_t>(width, 0, most));
    const int h = static_cast<int>(std::clamp<int64_t>(height, 0, most));
    // The small allowance keeps floating-point noise from adding a pixel: 100 at ratio 1.1 comes
    // out a hair above 110 and stays 110, while 101 at 1.25 is 126.25 and becomes 127.
    const auto devicePixels = [r](int logical) { return static_cast<int>(std::ceil(logical * r - 1e-9)); };
    // Opaque: every redraw covers it with the background first, and an opaque picture
    // is copied to the screen instead of blended.
    rulerPic = std::make_shared<QImage>(devicePixels(w), devicePixels(h), QImage::Format_RGB32);
    // A zero side makes a null image, which is left alone; a context is still made for it.
    if (!rulerPic->isNull()) {
        rulerPic->setDevicePixelRatio(r);
        rulerPic->fill(Qt::white);
    }
    g = std::make_shared<RulerGraphics>(rulerPic, QSize(w, h));
}

bool GraphicRuler::ChangePixelRatio(double ratio)
{
    const double r = usableRatio(ratio);
    // Compared after bounding, so asking for 9 when the ratio is already 8 changes nothing.
    if (r == mPixelRatio)
        return false;
    mPixelRatio = r;
    if (rulerPic)
        ChangeSize(mWidth, mHeight);
    return true;
}

void GraphicRuler::MakeDashPic()
{
    const double W = g ? g->Width() : 0, H = g ? g->Height() : 0;
    dashOBJ = std::make_shared<RectShape>();
    dashOBJ->setFillColor(QColor(0xFF, 0x44, 0x44));
    dashOBJ->setFill(100);
    dashOBJ->setBorder(0);
    // Centred on the middle of the pixel it marks, so a one-pixel line stays sharp.
    if (isHorizontal()) {
        dashOBJ->setWidth(1);
        dashOBJ->setHeight(H);
        dashOBJ->setX(0.5);
        dashOBJ->setY(H / 2);
    } else {
        dashOBJ->setWidth(W);
        dashOBJ->setHeight(1);
        dashOBJ->setX(W / 2);
        dashOBJ->setY(0.5);
    }
}

void GraphicRuler::refreshForScale(int64_t percent)
{
    if (dashOBJ)
        dashOBJ->setScale(static_cast<double>(percent) / 200.0);
}

void GraphicRuler::Reset(std::shared_ptr<QJRulerStyle> newStyle, int64_t newTextLocation, double newScale)
{
    try {
        if (newStyle)
            style = std::move(newStyle);
        if (newScale != 0)
            scale = newScale;
        if (newTextLocation != 0)
            textLocation = newTextLocation;
        // The font has to be set before the style builds, because SetText copies the context's
        // current font into the label. Without a context this throws, and the reset ends with the
        // new settings stored but nothing redrawn.
        ChangeFont(QStringLiteral("Geneva"), 9, false, false);
        if (style)
            style->BuildRuler(*this);
        if (SanityCheck())
            Update();
    } catch (...) {
        logFailure("Reset");
    }
}

bool GraphicRuler::SanityCheck()
{
    // Told in the log: a message box on every redraw at a tiny zoom would pile up.
    if (major.empty()) {
        modDebug::debug(QStringLiteral("No major marks at scale ") + QString::number(scale));
        return false;
    }
    if (scale == 0) {
        modDebug::debug(QStringLiteral("scale is set to 0"));
        return false;
    }
    return true;
}

void GraphicRuler::Update()
{
    try {
        // An offset of 30 puts unit zero at pixel -30.
        origin = -static_cast<double>(offset);
        if (style && g) {
            RulerGraphics::Session session(*g);
            style->DrawRuler(*this);
        }
    } catch (...) {
        logFailure("Update");
    }
}

void GraphicRuler::Scroll(int64_t newOffset)
{
    offset = newOffset;
    Update();
}

void GraphicRuler::Set3D(bool on)
{
    draw3D = on;
    Update();
}

void GraphicRuler::ChangeSize(int64_t width, int64_t height)
{
    try {
        if (!rulerPic) {
            // A ruler drawing into a given context has no picture to resize, so it is only
            // redrawn.
            Update();
            return;
        }
        // The canvas may still hold the old picture; it lives on until the next blit.
        makePicture(width, height);
        Update();
    } catch (...) {
        logFailure("ChangeSize");
    }
}

void GraphicRuler::BlitRuler(RulerCanvas *canvas, int64_t, int64_t)
{
    try {
        if (!canvas)
            return;
        canvas->mRulerPic = rulerPic ? rulerPic : (g ? g->picture() : nullptr);
        canvas->mSide = side;
        canvas->mDoBlit = true;
        canvas->update();
    } catch (...) {
        logFailure("BlitRuler");
    }
}

void GraphicRuler::UpdateMousePosition(RulerCanvas *canvas, int64_t x, int64_t y, int64_t)
{
    if (!canvas)
        return;
    canvas->mMouseX = x;
    canvas->mMouseY = y;
    canvas->mDashOBJ = dashOBJ;
    canvas->mDoUpdateMousePos = true;
    canvas->update();
}
