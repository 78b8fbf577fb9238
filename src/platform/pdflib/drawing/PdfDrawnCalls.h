#pragma once
// Private to the PDF layer. The calls a record of a page makes of a draw device, each
// kept as the bytes of everything the drawing takes from it, so that a band of rows of
// two pages can be known to come out pixel for pixel alike without drawing either:
// the all-pages check's pairs mostly differ in a line or two, and the rest of their
// bands need neither drawing nor comparing.
//
// A band of a record drawn by the draw device is made by the calls that reach into it,
// in their order, and by the clips and groups around them: a call drawing elsewhere
// changes none of its pixels (the bounds are those the check's comparison already
// trusts: PdfBandSafety.h), and the device keeps nothing from one call to the next but
// its clips and groups. So two records whose calls reaching into a band, and whose
// clips, groups and device settings, are the same bytes draw that band alike.
//
// Fonts are kept by what their glyphs are drawn from (PdfSharedGlyphsRouted.h), colour
// spaces only where they are the library's own device spaces. A call in another font
// or colour space, or a knockout group (whose objects reach past their own bounds), is
// kept as one that is never alike, and past kMostBytes a record has no band alike.
#include "platform/pdflib/context/MuContext.h"

#include <cstdint>
#include <vector>

namespace pdflib::detail {

class DrawnCalls {
public:
    static constexpr size_t kMostBytes = size_t(1) << 20;

    // A call drawing within `reach` (device space, bounded as the check's comparison
    // bounds it); an empty reach draws nothing and is not kept.
    void fillPath(fz_context *ctx, const fz_path *path, int evenOdd, fz_matrix ctm, fz_colorspace *cs,
                  const float *color, float alpha, fz_color_params params, fz_rect reach) noexcept;
    void strokePath(fz_context *ctx, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm,
                    fz_colorspace *cs, const float *color, float alpha, fz_color_params params, fz_rect reach) noexcept;
    void fillText(fz_context *ctx, const fz_text *text, fz_matrix ctm, fz_colorspace *cs, const float *color,
                  float alpha, fz_color_params params, fz_rect reach) noexcept;
    // What is around the calls: it counts in every band.
    void clipPath(fz_context *ctx, const fz_path *path, int evenOdd, fz_matrix ctm, fz_rect scissor) noexcept;
    void popClip() noexcept;
    void beginGroup(fz_context *ctx, fz_rect area, fz_colorspace *cs, int isolated, int knockout, int blendmode,
                    float alpha) noexcept;
    void endGroup() noexcept;
    void renderFlags(int set, int clear) noexcept;
    void defaultColorspaces(fz_context *ctx, fz_default_colorspaces *spaces) noexcept;

    // Whether rows [y0, y1) of two records drawn at one size come out alike: the calls
    // of each reaching into them, widened by `margin` pixels, and the calls around them,
    // are the same bytes in the same order.
    static bool alikeInRows(const DrawnCalls &a, const DrawnCalls &b, double y0, double y1, double margin);

    class Writer;  // one call's bytes as they are written

private:
    struct Call {
        float y0, y1;  // the rows reached; -inf, +inf for the calls around the others
        uint32_t from, to;  // its bytes
        bool alike;         // false: never the same as another
    };
    void keep(Writer &w, fz_rect reach) noexcept;

    std::vector<Call> mCalls;
    std::vector<unsigned char> mBytes;
    bool mWhole = true;  // false once a call could not be kept: nothing is alike
};

}  // namespace pdflib::detail
