#!/usr/bin/env python3
"""Writes a long manual-like PDF for the memory and speed measurements of the
all-pages check: chapters of twenty A4 pages of text in embedded fonts (three for
the whole book, three more of each chapter's own, from the system's DejaVu and URW
fonts: 51 programs in 311 pages), tables and boxes drawn as paths, a
screenshot-like picture (1000 x 700) on a share of the pages and a photograph-like
one (900 x 600, noise over a gradient, which Flate barely shrinks) on another.
Every page, picture and word comes from a seeded generator, so every run makes
the same file.

The default shares (2 % screenshots, 0.5 % photographs) give a pair whose check
weighs what a real 311-page manual's did (341-371 MB at 150 ppi on 15 threads);
0.4 0.05 makes a picture-heavy book.

Usage: make_manual.py OUT.pdf [PAGES [SCREENSHOTS PHOTOS]]   (needs mutool)
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

DEJAVU = "/usr/share/fonts/truetype/dejavu"
URW = "/usr/share/fonts/type1/urw-base35"
WORDS = ("the of page pages document compare difference pixel render check report layer box crop media "
         "setting option window viewer control button menu file folder print export import picture colour "
         "resolution scale rotation tolerance threshold mask overlay annotation text font glyph line column "
         "table figure chapter section note warning example result value default select choose open save "
         "close quit help update version licence user manual appendix index reference program install").split()


def png(path, width, height, rows):
    """An 8-bit RGB PNG of the given rows (bytes of width * 3 each)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def screenshot(rng, path):
    """Flat panels, a title bar and dashes of 'text': what a window shot looks like."""
    w, h = 1000, 700
    back = bytes(rng.choice([(236, 236, 236), (250, 250, 250), (40, 44, 52)]))
    rows = [bytearray(back * w) for _ in range(h)]
    bar = bytes((rng.randrange(40, 200), rng.randrange(40, 200), rng.randrange(40, 200)))
    for y in range(0, 28):
        rows[y][:] = bar * w
    for _ in range(rng.randrange(6, 14)):
        x0, y0 = rng.randrange(0, w - 200), rng.randrange(30, h - 120)
        pw, ph = rng.randrange(80, 200), rng.randrange(40, 120)
        colour = bytes((rng.randrange(256), rng.randrange(256), rng.randrange(256)))
        for y in range(y0, y0 + ph):
            rows[y][x0 * 3:(x0 + pw) * 3] = colour * pw
    for y in range(40, h - 10, 14):
        x = rng.randrange(10, 60)
        while x < w - 80:
            n = rng.randrange(12, 70)
            for yy in (y, y + 1, y + 2, y + 3):
                rows[yy][x * 3:(x + n) * 3] = b"\x20\x20\x20" * n
            x += n + rng.randrange(6, 12)
    png(path, w, h, [bytes(r) for r in rows])


def photograph(rng, path):
    """Noise over a gradient: as much data as a photograph of its size."""
    w, h = 900, 600
    rows = []
    for y in range(h):
        base = 40 + (160 * y) // h
        table = bytes((base + (b & 31)) & 255 for b in range(256))
        rows.append(rng.randbytes(w * 3).translate(table))
    png(path, w, h, rows)


def words(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def text_line(font, size, x, y, s):
    s = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return f"BT /{font} {size} Tf {x} {y} Td ({s}) Tj ET\n"


def page(rng, number, chapter, fonts, picture):
    """One page's content with its resource comments for mutool create."""
    body, head, mono, own = fonts
    out = ["%%MediaBox 0 0 595 842\n"]
    names = {"FB": body, "FH": head, "FM": mono, "FA": own[0], "FC": own[1], "FD": own[2]}
    out += [f"%%Font {k} {v}\n" for k, v in names.items()]
    if picture:
        out.append(f"%%Image Im1 {picture}\n")
    out.append("0 g\n")
    out.append(text_line("FH", 9, 56, 810, f"Chapter {chapter}   {words(rng, 4)}"))
    out.append(text_line("FB", 9, 520, 30, str(number)))
    out.append("0.5 w 56 800 m 539 800 l S\n")
    y = 770
    if number % 7 == 1:
        out.append(text_line("FH", 20, 56, y, words(rng, 3).title()))
        y -= 34
    if picture:
        h = 250 if "shot" in picture else 300
        out.append(f"q 480 0 0 {h} 56 {y - h} cm /Im1 Do Q\n")
        y -= h + 12
        out.append(text_line("FA", 9, 56, y, "Figure " + str(number) + ": " + words(rng, 8)))
        y -= 20
    while y > 60:
        kind = rng.random()
        if kind < 0.08 and y > 180:
            # a table: grid lines and cells in the chapter's own font
            rows, cols = rng.randrange(3, 7), rng.randrange(3, 5)
            cw = 483 / cols
            out.append("0.3 w\n")
            for r in range(rows + 1):
                out.append(f"56 {y - r * 16} m 539 {y - r * 16} l S\n")
            for c in range(cols + 1):
                out.append(f"{56 + c * cw:.1f} {y} m {56 + c * cw:.1f} {y - rows * 16} l S\n")
            for r in range(rows):
                for c in range(cols):
                    out.append(text_line("FC" if r else "FH", 8, round(60 + c * cw, 1), y - r * 16 - 12,
                                         words(rng, 2)))
            y -= rows * 16 + 14
        elif kind < 0.14 and y > 120:
            # a note in a tinted box
            out.append(f"q 0.92 0.95 1 rg 56 {y - 40} 483 44 re f 0.2 0.3 0.7 RG 1 w 56 {y - 40} 483 44 re S Q\n")
            out.append(text_line("FD", 10, 64, y - 14, "Note: " + words(rng, 9)))
            out.append(text_line("FD", 10, 64, y - 30, words(rng, 11)))
            y -= 54
        elif kind < 0.22:
            # code in the fixed-width font
            for _ in range(rng.randrange(2, 6)):
                out.append(text_line("FM", 8, 70, y, words(rng, 6).replace(" ", "_", 2) + "();"))
                y -= 11
            y -= 6
        else:
            out.append(text_line("FB", 10, 56, y, words(rng, 13)))
            y -= 13
    return "".join(out)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 311
    shots = float(sys.argv[3]) if len(sys.argv) > 3 else 0.02
    photos = float(sys.argv[4]) if len(sys.argv) > 4 else 0.005
    rng = random.Random(20241228)
    dejavu = sorted(os.path.join(DEJAVU, f) for f in os.listdir(DEJAVU) if f.endswith(".ttf"))
    urw = sorted(os.path.join(URW, f) for f in os.listdir(URW) if f.endswith(".t1"))
    body = os.path.join(DEJAVU, "DejaVuSerif.ttf")
    head = os.path.join(DEJAVU, "DejaVuSans-Bold.ttf")
    mono = os.path.join(DEJAVU, "DejaVuSansMono.ttf")
    others = [f for f in dejavu + urw if f not in (body, head, mono)]
    with tempfile.TemporaryDirectory() as work:
        files = []
        chapter_pages = 20
        for n in range(1, pages + 1):
            chapter = (n - 1) // chapter_pages + 1
            own = [others[(3 * (chapter - 1) + k) % len(others)] for k in range(3)]
            picture = None
            r = rng.random()
            if r < shots:
                picture = os.path.join(work, f"shot{n}.png")
                screenshot(rng, picture)
            elif r < shots + photos:
                picture = os.path.join(work, f"photo{n}.png")
                photograph(rng, picture)
            name = os.path.join(work, f"p{n:04d}.txt")
            with open(name, "w", encoding="latin-1") as f:
                f.write(page(rng, n, chapter, (body, head, mono, own), picture))
            files.append(name)
        subprocess.run(["mutool", "create", "-o", out, "-O", "compress"] + files, check=True)


if __name__ == "__main__":
    main()
