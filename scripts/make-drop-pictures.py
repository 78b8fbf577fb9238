#!/usr/bin/env python3
"""Draws the drop pad's eight target pictures (resources/DragToIcons_*.png) as
one-page PDFs and renders them with mutool at two pixels per point, so they stay
sharp on high-resolution displays. Run it again after changing a drawing:
python3 scripts/make-drop-pictures.py
"""
import os
import subprocess
import tempfile

from onepagepdf import rgb, write_pdf



W, H = 77.0, 83.0  # the target's size in points
SCALE = 2          # pixels per point

INK = (0.30, 0.30, 0.30)
SHEET = (1.0, 1.0, 1.0)
EDGE = (0.55, 0.55, 0.55)
HILITE = (0.16, 0.45, 0.88)
HILITE_FILL = (0.86, 0.92, 1.0)
CROSS = (0.82, 0.12, 0.12)


def sheet(x, y, w, h, fill, edge):
    """A page with a folded top-right corner; x, y is its bottom-left corner."""
    f = w * 0.28
    path = "%.2f %.2f m %.2f %.2f l %.2f %.2f l %.2f %.2f l %.2f %.2f l h" % (
        x, y, x + w, y, x + w, y + h - f, x + w - f, y + h, x, y + h)
    fold = "%.2f %.2f m %.2f %.2f l %.2f %.2f l" % (x + w - f, y + h, x + w - f, y + h - f, x + w, y + h - f)
    return "\n".join([rgb(fill), rgb(edge, True), "1.2 w 1 j", path, "B", fold, "S"])


def text(s, x, y, size, colour=INK):
    return "BT /F1 %.1f Tf %s %.2f %.2f Td (%s) Tj ET" % (size, rgb(colour), x, y, s)


def centred(s, cx, y, size, colour=INK):
    # Helvetica-Bold digits and capitals are about 0.6 em wide.
    return text(s, cx - len(s) * size * 0.30, y, size, colour)


def arrow(cx, top, colour):
    return "\n".join([rgb(colour), "%.2f %.2f m %.2f %.2f l %.2f %.2f l %.2f %.2f l %.2f %.2f l %.2f %.2f l %.2f %.2f l h f" % (
        cx - 4, top, cx + 4, top, cx + 4, top - 10, cx + 9, top - 10, cx, top - 20, cx - 9, top - 10, cx - 4, top - 10)])


def cross(colour):
    return "\n".join([rgb(colour, True), "5 w 1 J", "14 26 m 63 75 l S", "14 75 m 63 26 l S"])


def frame(fill, edge):
    return "\n".join([rgb(fill), rgb(edge, True), "1.5 w", "2 2 73 79 re B"])


def one(label, caption, hilite=False, exed=False):
    parts = []
    if hilite:
        parts.append(frame(HILITE_FILL, HILITE))
    parts.append(sheet(19, 22, 39, 52, SHEET, HILITE if hilite else EDGE))
    if label:
        parts.append(centred(label, 38.5, 36, 24, HILITE if hilite else INK))
    else:
        parts.append(arrow(38.5, 64, HILITE))
    parts.append(centred(caption, 38.5, 7, 11, HILITE if hilite else INK))
    if exed:
        parts.append(cross(CROSS))
    return "\n".join(parts)


def both(hilite=False, exed=False):
    edge = HILITE if hilite else EDGE
    ink = HILITE if hilite else INK
    parts = []
    if hilite:
        parts.append(frame(HILITE_FILL, HILITE))
    parts.append(sheet(9, 30, 33, 44, SHEET, edge))
    parts.append(sheet(35, 22, 33, 44, SHEET, edge))
    parts.append(centred("1", 25.5, 48, 18, ink))
    parts.append(centred("2", 51.5, 36, 18, ink))
    parts.append(centred("PDF 1+2", 38.5, 7, 11, ink))
    if exed:
        parts.append(cross(CROSS))
    return "\n".join(parts)


PICTURES = {
    "DragToIcons_1": one("1", "PDF 1"),
    "DragToIcons_2": one("2", "PDF 2"),
    "DragToIcons_Both": both(),
    "DragToIcons_2_HL": one(None, "Drop", hilite=True),
    "DragToIcons_Both_HL": both(hilite=True),
    # The PDF 1 target's refused picture lives in "DragToIcons_2_Exed.png", the PDF 2
    # target's in "DragToIcons_2_Exed1.png".
    "DragToIcons_2_Exed": one("1", "PDF 1", exed=True),
    "DragToIcons_2_Exed1": one("2", "PDF 2", exed=True),
    "DragToIcons_Both_Exed": both(exed=True),
}


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with tempfile.TemporaryDirectory() as scratch:
        for name, content in PICTURES.items():
            source = os.path.join(scratch, name + ".pdf")
            write_pdf(source, content, W, H)
            png = os.path.join(top, "resources", name + ".png")
            subprocess.run(["mutool", "draw", "-q", "-c", "rgba", "-r", str(72 * SCALE), "-o", png, source],
                           check=True)


if __name__ == "__main__":
    main()
