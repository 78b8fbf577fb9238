#!/usr/bin/env python3
"""Draws the program's button icons as one-page PDFs (resources/ButtonPDFs) and its
128-pixel application picture (resources/Icon_4_128.png, rendered with mutool).

Every icon NAME gets NAME.pdf (light appearance), NAME_DARK.pdf (dark appearance)
and NAME_MASK.pdf (black where the icon is opaque, white where it is transparent).
Run it again after changing a drawing:  python3 scripts/make-icons.py
"""
import os
import subprocess
import sys

from onepagepdf import rgb, write_pdf

SIZE = 25.0  # points; one pixel per point at 100 %

LIGHT = {"face": (0.953, 0.953, 0.953), "edge": (0.70, 0.70, 0.70), "ink": (0.22, 0.22, 0.22)}
DARK = {"face": (0.235, 0.235, 0.235), "edge": (0.40, 0.40, 0.40), "ink": (0.90, 0.90, 0.90)}


def rounded_rect(x, y, w, h, r):
    k = 0.5523 * r
    return "\n".join([
        "%.3f %.3f m" % (x + r, y),
        "%.3f %.3f l" % (x + w - r, y),
        "%.3f %.3f %.3f %.3f %.3f %.3f c" % (x + w - r + k, y, x + w, y + r - k, x + w, y + r),
        "%.3f %.3f l" % (x + w, y + h - r),
        "%.3f %.3f %.3f %.3f %.3f %.3f c" % (x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h),
        "%.3f %.3f l" % (x + r, y + h),
        "%.3f %.3f %.3f %.3f %.3f %.3f c" % (x + r - k, y + h, x, y + h - r + k, x, y + h - r),
        "%.3f %.3f l" % (x, y + r),
        "%.3f %.3f %.3f %.3f %.3f %.3f c" % (x, y + r - k, x + r - k, y, x + r, y),
        "h",
    ])


def poly(points):
    out = ["%.3f %.3f m" % points[0]]
    out += ["%.3f %.3f l" % p for p in points[1:]]
    out.append("h")
    return "\n".join(out)


def line(x0, y0, x1, y1):
    return "%.3f %.3f m %.3f %.3f l" % (x0, y0, x1, y1)


# Glyphs: content drawn in the ink colour, on the 25 x 25 face (y grows upwards).
def glyph_plus():
    return "6.5 11.25 12 2.5 re 11.25 6.5 2.5 12 re f"


def glyph_minus():
    return "6.5 11.25 12 2.5 re f"


def arrow_head(x, y, dx, dy, size=3.2):
    """A filled triangle pointing along (dx, dy) with its tip at (x, y)."""
    px, py = -dy, dx
    bx, by = x - dx * size, y - dy * size
    return poly([(x, y), (bx + px * size * 0.8, by + py * size * 0.8), (bx - px * size * 0.8, by - py * size * 0.8)]) + " f"


def page_outline(x, y, w, h):
    return "1 w %.3f %.3f %.3f %.3f re S" % (x, y, w, h)


def glyph_fit_width():
    return "\n".join([
        page_outline(8.5, 5.5, 8, 14),
        "1.5 w " + line(4.5, 12.5, 20.5, 12.5) + " S",
        arrow_head(3.0, 12.5, -1, 0), arrow_head(22.0, 12.5, 1, 0),
    ])


def glyph_fit_height():
    return "\n".join([
        page_outline(6.5, 8.5, 12, 8),
        "1.5 w " + line(12.5, 4.5, 12.5, 20.5) + " S",
        arrow_head(12.5, 3.0, 0, -1), arrow_head(12.5, 22.0, 0, 1),
    ])


def glyph_fit_page():
    return "\n".join([
        page_outline(7.5, 5.5, 10, 14),
        arrow_head(4.0, 12.5, -1, 0, 2.6), arrow_head(21.0, 12.5, 1, 0, 2.6),
        arrow_head(12.5, 2.5, 0, -1, 2.6), arrow_head(12.5, 22.5, 0, 1, 2.6),
    ])


def triangle_left(x):
    return poly([(x, 12.5), (x + 7, 17.5), (x + 7, 7.5)]) + " f"


def triangle_right(x):
    return poly([(x, 12.5), (x - 7, 17.5), (x - 7, 7.5)]) + " f"


def glyph_back():
    return triangle_left(8.5)


def glyph_forward():
    return triangle_right(16.5)


def glyph_first():
    return "6.5 7.5 2 10 re f\n" + triangle_left(9.5)


def glyph_last():
    return "16.5 7.5 2 10 re f\n" + triangle_right(15.5)


def glyph_help():
    return "BT /F1 16 Tf 7.6 6.6 Td (?) Tj ET"


def glyph_full():
    parts = ["1.5 w 2 J"]
    for (cx, cy, sx, sy) in [(6, 6, 1, 1), (19, 6, -1, 1), (6, 19, 1, -1), (19, 19, -1, -1)]:
        parts.append("%s %s S" % (line(cx, cy + 5 * sy, cx, cy), line(cx, cy, cx + 5 * sx, cy)))
    return "\n".join(parts)


# The control window's collapse states: what stays of the window (its top part).
def glyph_half():
    return "1.5 w 6 11.5 13 7.5 re S\n6 17 13 2 re f"


def glyph_quarter():
    return "6 15.5 13 3.5 re f"


def link(x, y, w, h):
    return rounded_rect(x, y, w, h, h / 2.0) + " S"


def glyph_chain_linked():
    return "\n".join(["1.8 w", link(3.5, 9.5, 10, 6), link(11.5, 9.5, 10, 6)])


def glyph_chain_unlinked():
    return "\n".join(["1.8 w", link(2.5, 9.5, 8.5, 6), link(14.0, 9.5, 8.5, 6),
                      "1 w 1 J " + line(12.5, 4.5, 12.5, 7.0) + " S " + line(12.5, 18.0, 12.5, 20.5) + " S"])


ICONS = {
    "Plus": glyph_plus, "Minus": glyph_minus,
    "fitWidth": glyph_fit_width, "fitHeight": glyph_fit_height, "fitPage": glyph_fit_page,
    "First": glyph_first, "Back": glyph_back, "Forward": glyph_forward, "Last": glyph_last,
    "Help": glyph_help, "Full": glyph_full, "Half": glyph_half, "quarter": glyph_quarter,
    "ChainLinked": glyph_chain_linked, "ChainUnLinked": glyph_chain_unlinked,
}


def face(colours, glyph):
    ink = colours["ink"]
    return "\n".join([
        rgb(colours["face"]), rounded_rect(0.5, 0.5, SIZE - 1, SIZE - 1, 4) + " f",
        rgb(colours["edge"], True), "1 w", rounded_rect(0.5, 0.5, SIZE - 1, SIZE - 1, 4) + " S",
        rgb(ink), rgb(ink, True), "1 j", glyph(),
    ])


def mask():
    return "1 1 1 rg 0 0 %g %g re f\n0 0 0 rg\n%s f" % (SIZE, SIZE, rounded_rect(0, 0, SIZE, SIZE, 4))


def app_icon():
    """Two pages, the front one with a highlighted change, on a rounded tile."""
    parts = [
        "0.16 0.36 0.62 rg", rounded_rect(4, 4, 120, 120, 22) + " f",
        "0.85 0.88 0.93 rg", "28 22 56 76 re f",
        "1 1 1 rg", "44 30 56 76 re f",
        "0.55 0.60 0.68 rg",
    ]
    for i, y in enumerate([92, 84, 76, 60, 52, 44]):
        parts.append("51 %d %d 3 re f" % (y, 42 if i % 2 == 0 else 34))
    parts += ["0.90 0.20 0.22 RG 2.5 w", rounded_rect(48, 64, 46, 14, 3) + " S",
              "0.90 0.20 0.22 rg", "52 68 26 3 re f"]
    return "\n".join(parts)


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(top, "resources", "ButtonPDFs")
    os.makedirs(folder, exist_ok=True)
    for name, glyph in ICONS.items():
        write_pdf(os.path.join(folder, name + ".pdf"), face(LIGHT, glyph), SIZE, SIZE)
        write_pdf(os.path.join(folder, name + "_DARK.pdf"), face(DARK, glyph), SIZE, SIZE)
        write_pdf(os.path.join(folder, name + "_MASK.pdf"), mask(), SIZE, SIZE)
    source = os.path.join(top, "build", "Icon_4_128.pdf")
    os.makedirs(os.path.dirname(source), exist_ok=True)
    write_pdf(source, app_icon(), 128, 128)
    png = os.path.join(top, "resources", "Icon_4_128.png")
    subprocess.run(["mutool", "draw", "-q", "-c", "rgba", "-r", "72", "-o", png, source], check=True)
    print("icons written to", folder, "and", png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
