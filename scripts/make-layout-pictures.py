#!/usr/bin/env python3
"""Draws the export settings dialog's four layout pictures (resources/LayoutQuadrant,
LayoutStacked, LayoutSideBySide, LayoutSingle; 55 x 55 pixels, and NAME@2x at
110 x 110) as one-page PDFs and renders them with mutool. Each shows a report page
with the places of its pictures: PDF 1 and PDF 2 in blue, the difference in red,
the comparison data as grey lines. Run it again after changing a drawing:
python3 scripts/make-layout-pictures.py
"""
import os
import subprocess
import tempfile

from onepagepdf import rgb, write_pdf

SIZE = 55.0  # points; one pixel per point at 1x

SHEET = (1.0, 1.0, 1.0)
EDGE = (0.45, 0.45, 0.45)
PDF = (0.42, 0.60, 0.86)
PDF_EDGE = (0.22, 0.38, 0.66)
DIFF = (0.88, 0.36, 0.34)
DIFF_EDGE = (0.62, 0.16, 0.15)
DATA = (0.55, 0.55, 0.55)


def box(x, y, w, h, fill, edge, width=1.0):
    return "%s %s %.2f w %.2f %.2f %.2f %.2f re B" % (rgb(fill), rgb(edge, True), width, x, y, w, h)


def picture_tile(x, y, w, h, fill, edge):
    """A picture: a filled frame with a small mountain and sun, so it reads as an image."""
    out = [box(x, y, w, h, fill, edge)]
    m = min(w, h)
    out.append("%s %.2f %.2f m %.2f %.2f l %.2f %.2f l %.2f %.2f l %.2f %.2f l h f" % (
        rgb(edge), x + 1.5, y + 1.5, x + w * 0.38, y + h * 0.62, x + w * 0.58, y + h * 0.38,
        x + w * 0.72, y + h * 0.50, x + w - 1.5, y + 1.5))
    r = m * 0.10
    cx, cy = x + w * 0.74, y + h * 0.76
    k = 0.5523 * r
    out.append("1 1 1 rg %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f %.2f %.2f %.2f %.2f c "
               "%.2f %.2f %.2f %.2f %.2f %.2f c %.2f %.2f %.2f %.2f %.2f %.2f c f" % (
                   cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r,
                   cx - k, cy + r, cx - r, cy + k, cx - r, cy,
                   cx - r, cy - k, cx - k, cy - r, cx, cy - r,
                   cx + k, cy - r, cx + r, cy - k, cx + r, cy))
    return "\n".join(out)


def data_tile(x, y, w, h):
    out = [box(x, y, w, h, SHEET, DATA)]
    lines = max(2, int(h // 4))
    step = h / (lines + 1)
    for i in range(1, lines + 1):
        ly = y + h - i * step
        length = (w - 4) * (0.9 if i % 2 else 0.6)
        out.append("%s 1 w %.2f %.2f m %.2f %.2f l S" % (rgb(DATA, True), x + 2, ly, x + 2 + length, ly))
    return "\n".join(out)


def tile(kind, x, y, w, h):
    if kind == "pdf":
        return picture_tile(x, y, w, h, PDF, PDF_EDGE)
    if kind == "diff":
        return picture_tile(x, y, w, h, DIFF, DIFF_EDGE)
    return data_tile(x, y, w, h)


def page(tiles):
    out = [box(3.5, 3.5, 48, 48, SHEET, EDGE)]
    out += [tile(kind, *rect) for kind, rect in tiles]
    return "\n".join(out)


# Page space: y up; the sheet spans 3.5 .. 51.5 with a 4-point margin inside.
LAYOUTS = {
    "LayoutQuadrant": page([("pdf", (8, 29, 19, 18)), ("pdf", (28, 29, 19, 18)),
                            ("diff", (8, 8, 19, 18)), ("data", (28, 8, 19, 18))]),
    "LayoutStacked": page([("pdf", (10, 29, 35, 18)), ("diff", (10, 8, 35, 18))]),
    "LayoutSideBySide": page([("pdf", (8, 12, 19, 31)), ("diff", (28, 12, 19, 31))]),
    "LayoutSingle": page([("pdf", (8, 8, 39, 39))]),
}


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(top, "resources")
    with tempfile.TemporaryDirectory() as scratch:
        for name, content in LAYOUTS.items():
            source = os.path.join(scratch, name + ".pdf")
            write_pdf(source, content, SIZE, SIZE)
            for suffix, dpi in (("", 72), ("@2x", 144)):
                png = os.path.join(folder, name + suffix + ".png")
                subprocess.run(["mutool", "draw", "-q", "-c", "rgba", "-r", str(dpi), "-o", png, source],
                               check=True)
    print("layout pictures written to", folder)


if __name__ == "__main__":
    main()
