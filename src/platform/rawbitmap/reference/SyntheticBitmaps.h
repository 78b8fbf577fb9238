#pragma once
// Bitmaps made up for tests and benchmarks: random pixels with odd widths and
// padded rows, and page-like pictures (text-like strokes and boxes on white).
#include "platform/rawbitmap/RawBitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace qv::synthetic {

// Random pixels (padding bytes random too); rowPadding extra bytes per row.
inline std::unique_ptr<RawBitmap> randomBitmap(std::mt19937 &rng, int64_t w, int64_t h, RawBitmapFormat f,
                                               int64_t rowPadding = 0)
{
    const int64_t rowBytes = w * formatInfo(f)->pixelBytes + rowPadding;
    auto b = RawBitmap::create(w, h, f, rowBytes);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int64_t i = 0; i < rowBytes * h; ++i)
        b->data()[i] = uint8_t(byte(rng));
    return b;
}

// A copy of b with about one pixel in `every` changed by up to `amount` per byte.
inline std::unique_ptr<RawBitmap> perturbed(std::mt19937 &rng, const RawBitmap &b, int every, int amount)
{
    auto c = b.clone();
    std::uniform_int_distribution<int> pick(0, every - 1), delta(-amount, amount);
    for (int64_t y = 0; y < c->Height(); ++y)
        for (int64_t x = 0; x < c->Width(); ++x)
            if (pick(rng) == 0) {
                uint8_t *px = c->row(y) + x * c->PixelBytes();
                for (int k = 0; k < c->PixelBytes(); ++k)
                    px[k] = uint8_t(std::clamp(px[k] + delta(rng), 0, 255));
            }
    return c;
}

// A page-like picture in the page format: white paper, lines of text-like
// strokes, a few framed boxes and a grey photo block. Different seeds move
// and change some of the marks, as two versions of a page would.
inline std::unique_ptr<RawBitmap> pagePicture(int64_t w, int64_t h, unsigned seed, int64_t rowPadding = 0)
{
    auto page = RawBitmap::create(w, h, RawBitmapFormat::PageBGRA32, w * 4 + rowPadding);
    for (int64_t y = 0; y < h; ++y)
        std::memset(page->row(y), 0xFF, size_t(w * 4));
    auto fill = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t bgra) {
        for (int64_t y = std::max<int64_t>(0, y0); y < std::min(h, y1); ++y)
            for (int64_t x = std::max<int64_t>(0, x0); x < std::min(w, x1); ++x)
                std::memcpy(page->row(y) + 4 * x, &bgra, 4);
    };
    std::mt19937 layout(1234);  // the same layout for every seed
    std::mt19937 change(seed);
    std::uniform_int_distribution<int> glyphW(8, 22), gap(3, 9), tone(0, 60), edit(0, 200);
    const int64_t margin = w / 12, lineH = 50;
    for (int64_t y = margin; y + lineH < h - margin; y += lineH) {
        if (y > h / 2 && y < h / 2 + 600) {  // photo block and boxes in the middle
            continue;
        }
        for (int64_t x = margin; x < w - margin;) {
            const int gw = glyphW(layout);
            const int g = gap(layout);
            const uint32_t ink = 0xFF000000u | uint32_t(tone(layout)) * 0x010101u;
            const bool edited = edit(change) == 0;
            const int64_t shift = edited ? 3 : 0;
            fill(x + shift, y + 10, x + shift + 3, y + 40, ink);               // stem
            fill(x + shift, y + 10, x + shift + gw, y + 13, ink);              // bar
            fill(x + shift + gw - 3, y + 20, x + shift + gw, y + 40, ink);     // second stem
            x += gw + g + (layout() % 11 == 0 ? 24 : 0);                      // word gaps
        }
    }
    const int64_t by = h / 2 + 50;
    fill(margin, by, margin + w / 3, by + 500, 0xFF808080u);
    for (int64_t y = by; y < by + 500; y += 2)
        fill(margin, y, margin + w / 3, y + 1, 0xFF000000u | uint32_t((y * 7) & 255) * 0x010101u);
    const uint32_t frame = 0xFF2040C0u;
    const int64_t bx = w / 2;
    fill(bx, by, bx + w / 3, by + 4, frame);
    fill(bx, by + 496, bx + w / 3, by + 500, frame);
    fill(bx, by, bx + 4, by + 500, frame);
    fill(bx + w / 3 - 4, by, bx + w / 3, by + 500, frame);
    if (seed % 2)
        fill(bx + 40, by + 40, bx + 200, by + 120, 0xFFC02020u);
    return page;
}

}  // namespace qv::synthetic
