#pragma once
// A ruler held as an off-screen picture: the drawing base plus the picture it is drawn
// into, a scroll offset along its length and the mouse-position marker, all handed to
// a RulerCanvas for display. The ruler is redrawn when its settings change (reset,
// scroll, 3D look, size, appearance, the screen's pixel density) and only copied
// otherwise; following the mouse moves the marker and never redraws. Main thread only.
//
// Sizes, offsets and scales are logical pixels, those of the canvas; the picture holds
// the screen's device pixels (its device pixel ratio set), so that a high-density
// screen shows sharp labels and whole-pixel ticks instead of a magnified picture.
#include "view/MorvRuler.h"

#include "platform/shapes/Shapes.h"

#include <QImage>
#include <cstdint>
#include <memory>

class RulerCanvas;

class GraphicRuler : public MorvRuler {
public:
    // A ruler with a picture of its own (sides are bounded to what a screen shows),
    // for a screen of pixelRatio device pixels per logical pixel.
    GraphicRuler(int64_t width, int64_t height, int64_t side, double pixelRatio = 1.0);
    // A ruler that draws into a context it is given (and owns no picture).
    GraphicRuler(std::shared_ptr<RulerGraphics> graphics, int64_t side);

    std::shared_ptr<QImage> rulerPic;
    int64_t offset = 0;
    std::shared_ptr<RectShape> dashOBJ;

    virtual void BlitRuler(RulerCanvas *canvas, int64_t x, int64_t y);
    virtual void ChangeSize(int64_t width, int64_t height);
    virtual void MakeDashPic();
    // The marker's scale: percent / 200.
    virtual void refreshForScale(int64_t percent);
    // A style (null keeps the present one), a label placement (0 keeps it) and a scale
    // (0 keeps it); rebuilds the tick lists and redraws when they make sense.
    virtual void Reset(std::shared_ptr<QJRulerStyle> newStyle, int64_t newTextLocation, double newScale);
    // False, with a log line, when there are no major ticks or the scale is 0.
    virtual bool SanityCheck();
    virtual void Scroll(int64_t newOffset);
    virtual void Set3D(bool on);
    virtual void Update();
    virtual void UpdateMousePosition(RulerCanvas *canvas, int64_t x, int64_t y, int64_t z);

    double pixelRatio() const { return mPixelRatio; }
    // For a screen of another density: a new picture of the same logical size, redrawn.
    // False (and nothing done) when the ratio is the present one.
    bool ChangePixelRatio(double ratio);
    // The ratio a picture is made at: bounded, and 1 for what is no ratio.
    static double usableRatio(double ratio);

    // The largest picture side a ruler makes, in device pixels.
    static constexpr int64_t kMostPixels = 32767;

private:
    void construct(std::shared_ptr<RulerGraphics> graphics, int64_t rulerSide);
    // Makes rulerPic and g for a logical size at the present ratio.
    void makePicture(int64_t width, int64_t height);

    double mPixelRatio = 1.0;
    int64_t mWidth = 0, mHeight = 0;
};
