#!/usr/bin/env python3
"""Writes two PDF files of Letter pages, each page one large JPEG 2000 picture of its
own (a photograph-like plasma, turned and tinted differently on every page), for
bench_jpx_pages:

  make_jpx_pages.py OUT_DIR [--side 3000] [--pages 8] [--quality 70]

OUT_DIR gets jpx-a.pdf and jpx-b.pdf. The pictures are made and encoded by ImageMagick
(`convert`, with its OpenJPEG coder), several at once; the same arguments make the
same files.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from onepagepdf import write_objects  # noqa: E402


def stream(data, extra=b""):
    return b"<< /Length %d %s>>\nstream\n" % (len(data), extra) + data + b"\nendstream"


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def base_picture(work, seed, side):
    # The plasma is made small and enlarged: made at full size it takes a minute.
    out = os.path.join(work, "base-%d.png" % seed)
    run(["convert", "-size", "%dx%d" % (side // 4, side // 4), "-seed", str(seed), "plasma:fractal",
         "-resize", "%dx%d!" % (side, side), "-depth", "8", out])
    return out


def page_picture(work, base, name, page, quality):
    out = os.path.join(work, "%s-%d.jp2" % (name, page))
    run(["convert", base, "-roll", "+%d+%d" % (137 * page, 251 * page), "-modulate", "100,%d,%d" %
         (80 + 5 * page, 60 + 17 * page), "-depth", "8", "-quality", str(quality), out])
    with open(out, "rb") as f:
        return f.read()


def write_file(path, pictures, side):
    pages = len(pictures)
    kids = b" ".join(b"%d 0 R" % (3 + 3 * k) for k in range(pages))
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % pages]
    for k, jpx in enumerate(pictures):
        page = 3 + 3 * k
        objects += [b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im %d 0 R >>"
                    b" >> /Contents %d 0 R >>" % (page + 2, page + 1),
                    stream(b"q 468 0 0 648 72 72 cm /Im Do Q\n"),
                    stream(jpx, b"/Type /XObject /Subtype /Image /Width %d /Height %d /Filter /JPXDecode " %
                           (side, side))]
    write_objects(path, objects)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out_dir")
    parser.add_argument("--side", type=int, default=3000)
    parser.add_argument("--pages", type=int, default=8)
    parser.add_argument("--quality", type=int, default=70)
    a = parser.parse_args(argv[1:])
    os.makedirs(a.out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(max_workers=8) as pool:
        for seed, name in ((1, "a"), (2, "b")):
            base = base_picture(work, seed, a.side)
            pictures = list(pool.map(lambda p: page_picture(work, base, name, p, a.quality), range(a.pages)))
            write_file(os.path.join(a.out_dir, "jpx-%s.pdf" % name), pictures, a.side)


if __name__ == "__main__":
    main(sys.argv)
