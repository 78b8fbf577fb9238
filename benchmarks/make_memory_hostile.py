#!/usr/bin/env python3
"""Writes the files the process memory budget is measured with (memory_budget.sh):

  claims OUT.pdf PAGES SIDE   PAGES Letter pages, each drawing an inline picture that
                              claims SIDE x SIDE RGB pixels and holds 16 bytes (the
                              library allocates what it claims: SIDE 13000 takes 507 MB,
                              just under a page's allowance at 72 ppi); about 15 KB
  objects OUT.pdf COUNT       one Letter page, and COUNT small objects in one object
                              stream that nothing uses (COUNT 5000000: about 46 MB), so
                              that the file's cross-reference is what it costs to open
  scan OUT.pdf DPI            one A4 page holding an honest RGB scan at DPI (1000: 8268 x
                              11692 pixels, 290 MB unpacked), a smooth picture that Flate
                              shrinks well
  size OUT.pdf SIZE [SHADE]   one Letter page in six objects, its cross-reference stream
                              saying /Size SIZE (8388607: the library's table for it takes
                              hundreds of megabytes); SHADE (0..9) changes the page's grey,
                              so that two such files differ; under a kilobyte
  far OUT.pdf NUMBER          one Letter page whose content is object NUMBER, the others
                              numbered from 1: a file that really holds an object that far
  flat OUT.pdf PAGES          PAGES Letter pages in one flat /Kids that gives them their
                              MediaBox, every page drawing one shared content stream, the
                              pages and the tree in object streams (2000000: about 19 MB)
  claim OUT.pdf N             three Letter pages in an object stream that claims /N N: its
                              header lists the pages and then pairs for object 0, which
                              readers skip (8000000: about 90 KB)
  type3 OUT.pdf FONTS         one Letter page whose resources name FONTS Type 3 fonts, each
                              with resources of its own, all drawing one shared glyph; the
                              page shows the first and the last (120000: about 3 MB), as
                              PdfFixture::writeType3FontsPage writes it
  longstring OUT.pdf CHARS [AT]
                              one Letter page showing one string of CHARS one-byte codes
                              ("abcdefgh" over and over) in Helvetica at 1 pt, in one Tj;
                              AT: the code at AT (from 0) is "Z", so that the pair differs
                              in one character (8000000 4000000: about 8 MB, the library's
                              text object of it 128 MB)
  longcodes OUT.pdf CODES [AT]
                              the same with CODES codes, each mapped by the font's
                              ToUnicode to eight characters ("a" to "AAAAAAAA", ...), so
                              that the text holds eight times CODES characters (1000000
                              500000: about 1 MB)

Every file is the same at every run.
"""
import os
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from onepagepdf import write_objects  # noqa: E402


def stream(data, extra=b""):
    return b"<< /Length %d %s>>\nstream\n" % (len(data), extra) + data + b"\nendstream"


def claims(path, pages, side):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None]
    kids = []
    for p in range(pages):
        content = (b"q 612 0 0 792 0 0 cm\nBI /W %d /H %d /CS /RGB /BPC 8 ID\n" % (side, side) +
                   bytes((p * 7 + k) & 0xFF for k in range(16)) + b"\nEI Q\n")
        objects.append(stream(content))
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>" % len(objects))
        kids.append(b"%d 0 R" % len(objects))
    objects[1] = b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count %d >>" % pages
    write_objects(path, objects)


def objects_file(path, count):
    # 1 catalog, 2 pages, 3 page, 4 content, 5 the object stream, 6.. its objects, last the xref stream.
    first = 6
    content = b"0 0 1 rg 72 72 468 648 re f\n"
    head = bytearray()
    body = bytearray()
    for k in range(count):
        head += b"%d %d " % (first + k, len(body))
        body += b"%d\n" % (k % 1000)
    objstm = zlib.compress(bytes(head) + bytes(body), 6)
    plain = [b"<< /Type /Catalog /Pages 2 0 R >>",
             b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
             stream(content),
             b"<< /Type /ObjStm /N %d /First %d /Length %d /Filter /FlateDecode >>\nstream\n" %
             (count, len(head), len(objstm)) + objstm + b"\nendstream"]
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, b in enumerate(plain, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + b + b"\nendobj\n"
    xref_num = first + count
    offsets_xref = len(out)
    rows = bytearray(b"\x00\x00\x00\x00\x00\x00\x00\xff\xff")
    for o in offsets:
        rows += b"\x01" + o.to_bytes(4, "big") + b"\x00\x00\x00\x00"
    for k in range(count):
        rows += b"\x02\x00\x00\x00\x05" + k.to_bytes(4, "big")
    rows += b"\x01" + offsets_xref.to_bytes(4, "big") + b"\x00\x00\x00\x00"
    packed = zlib.compress(bytes(rows), 6)
    out += (b"%d 0 obj\n<< /Type /XRef /Size %d /W [1 4 4] /Root 1 0 R /Length %d /Filter /FlateDecode >>\n"
            b"stream\n" % (xref_num, xref_num + 1, len(packed)) + packed + b"\nendstream\nendobj\n")
    out += b"startxref\n%d\n%%%%EOF\n" % offsets_xref
    with open(path, "wb") as f:
        f.write(out)


def scan(path, dpi):
    w, h = int(8.27 * dpi), int(11.69 * dpi)
    comp = zlib.compressobj(6)
    packed = bytearray()
    reds = bytes((x * 255 // w) & 0xFF for x in range(w))
    blues = bytes(((k >> 4) & 0xFF) for k in range(w + h))
    line = bytearray(w * 3)
    line[0::3] = reds
    for y in range(h):
        line[1::3] = bytes([(y * 255) // h]) * w
        line[2::3] = blues[y:y + w]
        packed += comp.compress(bytes(line))
    packed += comp.flush()
    content = b"q 595 0 0 842 0 0 cm /Im0 Do Q\n"
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
               b"/Resources << /XObject << /Im0 5 0 R >> >> >>",
               stream(content),
               stream(bytes(packed), b"/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                      b"/BitsPerComponent 8 /Filter /FlateDecode " % (w, h))]
    write_objects(path, objects)


PAGE = b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>"


def object_stream(members, claimed=None):
    """An object stream holding members [(number, body)], saying it holds `claimed`: the
    pairs its header lists beyond its members name object 0, which readers skip. They
    lie past /First (which readers bound to the largest object number), before the
    members' bodies."""
    filler = b"0 0 " * max((claimed or 0) - len(members), 0)
    head = bytearray()
    body = bytearray()
    for num, obj in members:
        head += b"%d %d " % (num, len(filler) + len(body))
        body += obj + b"\n"
    packed = zlib.compress(bytes(head) + filler + bytes(body), 9)
    return (b"<< /Type /ObjStm /N %d /First %d /Length %d /Filter /FlateDecode >>\nstream\n" %
            (len(members) if claimed is None else claimed, len(head), len(packed)) + packed + b"\nendstream")


def write_packed(path, plain, packed=(), size=None):
    """Writes plain objects {number: body} into the file and packed ones [(stream number,
    [(number, body)], claimed N or None)] into object streams, with a cross-reference
    stream (numbered last) over exactly the numbers used; its /Size says `size` when
    given (the numbers must then run from 0 without a gap). Object 1 is the catalog."""
    plain = dict(plain)
    where = {}  # number -> (type, field 2, field 3)
    for stm, members, claimed in packed:
        plain[stm] = object_stream(members, claimed)
        for k, (num, _) in enumerate(members):
            where[num] = (2, stm, k)
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    for num in sorted(plain):
        where[num] = (1, len(out), 0)
        out += b"%d 0 obj\n" % num + plain[num] + b"\nendobj\n"
    xref_num = max(where) + 1
    xref_at = len(out)
    where[xref_num] = (1, xref_at, 0)
    where[0] = (0, 0, 0xFFFF)
    nums = sorted(where)
    index = []
    rows = bytearray()
    for num in nums:
        if index and index[-1][0] + index[-1][1] == num:
            index[-1][1] += 1
        else:
            index.append([num, 1])
        t, a, b = where[num]
        rows += bytes([t]) + a.to_bytes(4, "big") + b.to_bytes(2, "big")
    packed_rows = zlib.compress(bytes(rows), 9)
    # A lying /Size goes without /Index: the table then reads as [0 /Size], held by far fewer rows.
    ranges = b"" if size else b"/Index [%s] " % b" ".join(b"%d %d" % (a, n) for a, n in index)
    out += (b"%d 0 obj\n<< /Type /XRef /Size %d %s/W [1 4 2] /Root 1 0 R /Length %d "
            b"/Filter /FlateDecode >>\nstream\n" %
            (xref_num, size if size else xref_num + 1, ranges, len(packed_rows)) + packed_rows +
            b"\nendstream\nendobj\n")
    out += b"startxref\n%d\n%%%%EOF\n" % xref_at
    with open(path, "wb") as f:
        f.write(out)


def square(shade):
    return stream(b"%.1f g 72 72 468 648 re f\n" % (shade / 10))


def size_file(path, size, shade):
    # 1 catalog, 2 pages, 3 page, 4 content, 5 the cross-reference stream.
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>",
                        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        3: PAGE % 4,
                        4: square(shade)}, size=size)


def far_file(path, number):
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>",
                        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        3: PAGE % number,
                        number: square(3)})


def flat_file(path, pages):
    # 1 catalog, 2 the tree, 3 the shared content, the pages from 4, then the streams.
    first, per = 4, 20000
    kids = b" ".join(b"%d 0 R" % (first + p) for p in range(pages))
    tree = b"<< /Type /Pages /MediaBox [0 0 612 792] /Kids [" + kids + b"] /Count %d >>" % pages
    streams = []
    stm = first + pages
    streams.append((stm, [(2, tree)], None))
    for start in range(0, pages, per):
        stm += 1
        streams.append((stm, [(first + p, b"<< /Type /Page /Parent 2 0 R /Contents 3 0 R >>")
                              for p in range(start, min(start + per, pages))], None))
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>", 3: square(5)}, streams)


def claim_file(path, claimed):
    # 1 catalog, 2 the tree, 3..5 the pages in stream 9, 6..8 their contents.
    pages = [(3 + p, PAGE % (6 + p)) for p in range(3)]
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>",
                        2: b"<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                        6: square(2), 7: square(4), 8: square(6)},
                 [(9, pages, claimed)])


def type3_file(path, fonts):
    # 1 catalog, 2 pages, 3 page, 4 its resources, 5 content, 6 the glyph; from 7 a font
    # and its resources each; object streams of 20,000 after them.
    first = 7
    names = b" ".join(b"/F%d %d 0 R" % (k + 1, first + 2 * k) for k in range(fonts))
    members = [(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources 4 0 R >>"),
               (4, b"<< /Font << " + names + b" >> >>")]
    for k in range(fonts):
        num = first + 2 * k
        members.append((num, b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix "
                             b"[0.001 0 0 0.001 0 0] /CharProcs << /a 6 0 R >> /Encoding << /Type /Encoding "
                             b"/Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000] "
                             b"/Resources %d 0 R >>" % (num + 1)))
        members.append((num + 1, b"<< /ProcSet [/PDF] /ExtGState << /G%d << /CA 1 >> >> >>" % k))
    text = b"BT /F1 24 Tf 72 700 Td (a) Tj ET BT /F%d 24 Tf 300 700 Td (a) Tj ET\n" % fonts
    glyph = b"1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f\n"
    stm = first + 2 * fonts
    packed = [(stm + i // 20000, members[i:i + 20000], None) for i in range(0, len(members), 20000)]
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>",
                        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        5: stream(text), 6: stream(glyph)}, packed)


def long_text(path, codes, at, to_unicode):
    line = bytearray(b"abcdefgh" * (codes // 8 + 1))[:codes]
    if at is not None:
        line[at] = ord("Z")
    content = b"BT /F1 1 Tf 10 400 Td (" + bytes(line) + b") Tj ET"
    font = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               b"/Resources << /Font << /F1 5 0 R >> >> >>",
               stream(content),
               font]
    if to_unicode:
        pairs = b"".join(b"<%02X> <%s>\n" % (c, (b"%04X" % (c - 0x20)) * 8) for c in b"abcdefghZ")
        cmap = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                b"/CMapName /Eight def /CMapType 2 def\n"
                b"1 begincodespacerange <00> <FF> endcodespacerange\n"
                b"9 beginbfchar\n" + pairs + b"endbfchar\nendcmap CMapName currentdict /CMap defineresource pop "
                b"end end")
        objects[4] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>"
        objects.append(stream(cmap))
    write_objects(path, objects)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    kind, out = argv[1], argv[2]
    if kind == "claims" and len(argv) == 5:
        claims(out, int(argv[3]), int(argv[4]))
    elif kind == "objects" and len(argv) == 4:
        objects_file(out, int(argv[3]))
    elif kind == "scan" and len(argv) == 4:
        scan(out, int(argv[3]))
    elif kind == "size" and len(argv) in (4, 5):
        size_file(out, int(argv[3]), int(argv[4]) if len(argv) == 5 else 0)
    elif kind == "far" and len(argv) == 4:
        far_file(out, int(argv[3]))
    elif kind == "flat" and len(argv) == 4:
        flat_file(out, int(argv[3]))
    elif kind == "claim" and len(argv) == 4:
        claim_file(out, int(argv[3]))
    elif kind == "type3" and len(argv) == 4:
        type3_file(out, int(argv[3]))
    elif kind in ("longstring", "longcodes") and len(argv) in (4, 5):
        long_text(out, int(argv[3]), int(argv[4]) if len(argv) == 5 else None, kind == "longcodes")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
