#!/usr/bin/env python3
"""Writes small PDF files whose first page the library would draw for ever, crash on,
or take gigabytes for, so that bench_compare can be run on each:

  make_hostile_shapes.py KIND OUT.pdf

Each kind is one Letter page unless it says otherwise; KINDS below lists them (run without arguments to see
them with what each holds). Every file is the same at every run.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from onepagepdf import write_objects  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_memory_hostile import write_packed  # noqa: E402

# A 16 x 16 red-to-blue gradient as ImageMagick (OpenJPEG 2.5.0) writes it: a JP2 file,
# its codestream in a jp2c box.
SMALL_JP2 = bytes.fromhex(
    "0000000c6a5020200d0a870a00000014667479706a703220000000006a7032200000002d6a703268"
    "000000166968647200000010000000100003070700000000000f636f6c7201000000000010000000"
    "e66a703263ff4fff51002f00000000001000000010000000000000000000000010000000100000000"
    "0000000000003070101070101070101ff52000c00000001010404040001ff5c001040404848504848"
    "50484850484850ff640025000143726561746564206279204f70656e4a5045472076657273696f6e"
    "20322e352e30ff90000a0000000000620001ff93cfb408075fcfb408041fdf8010031d80a7e00404"
    "27a7e00406bf80a3ed03000b3d7da3ed04000c17c13f80a1f50280037fdd5d37a1f5028000cfd55d"
    "3780a0f9c3803da6345f370603a0f9c3803e62a2af9b8301ffd9")


def stream(data, extra=b""):
    return b"<< /Length %d %s>>\nstream\n" % (len(data), extra) + data + b"\nendstream"


def deflated(data, times=1):
    for _ in range(times):
        data = zlib.compress(data, 9)
    return data, b"/Filter [" + b"/FlateDecode " * times + b"] "


def one_page(path, resources, content, *objects):
    """Page 3 draws `content` (object 4) with `resources`; `objects` are numbered from 5."""
    write_objects(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                         b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + resources +
                         b" /Contents 4 0 R >>",
                         stream(content)] + list(objects))


def shading_page(path, shading, *objects):
    """The page paints shading object 5 over itself; `objects` are numbered from 6."""
    one_page(path, b"<< /Shading << /Sh 5 0 R >> >>", b"/Sh sh\n", shading, *objects)


MESH_KEYS = b"/ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 612 0 792 0 1] "


def mesh(path, shading_type, data, extra=b""):
    body, filters = deflated(data, 2)
    shading_page(path, stream(body, b"/ShadingType %d " % shading_type + MESH_KEYS + extra + filters))


def free_mesh(path):
    # Three vertices, then each vertex (flag 2) a triangle of half the page with the first.
    start = bytes([0, 0, 0, 0, 0, 255, 0, 128, 0, 255, 255, 255])
    fan = bytes([2, 0, 255, 60, 2, 255, 255, 200])
    mesh(path, 4, start + fan * 2_000_000, b"/BitsPerFlag 8 ")


def lattice_mesh(path):
    # Rows of two vertices, each row a quad over the whole page with the one before it.
    rows = bytes([0, 0, 0, 255, 0, 255, 0, 255, 90, 255, 255, 160])
    mesh(path, 5, rows * 2_000_000, b"/VerticesPerRow 2 ")


def coons_patches(path):
    # Each patch (flag 0: twelve points, four colours) covers the whole page.
    points = [(0, 0), (0, 85), (0, 170), (0, 255), (85, 255), (170, 255), (255, 255), (255, 170), (255, 85),
              (255, 0), (170, 0), (85, 0)]
    patch = bytes([0]) + bytes(v for p in points for v in p) + bytes([0, 90, 180, 255])
    mesh(path, 6, patch * 2_000_000, b"/BitsPerFlag 8 ")


def tensor_patches(path):
    # Twelve boundary points and four inner ones, four colours.
    points = [(0, 0), (0, 85), (0, 170), (0, 255), (85, 255), (170, 255), (255, 255), (255, 170), (255, 85),
              (255, 0), (170, 0), (85, 0), (85, 85), (85, 170), (170, 170), (170, 85)]
    patch = bytes([0]) + bytes(v for p in points for v in p) + bytes([0, 90, 180, 255])
    mesh(path, 7, patch * 1_500_000, b"/BitsPerFlag 8 ")


def flat_function(head, operators):
    """A PostScript function that runs `head`, then `operators` pairs "dup pop"."""
    body, filters = deflated(b"{ " + head + b" " + b"dup pop " * operators + b"}", 2)
    return body, filters


def function_axial(path):
    body, filters = flat_function(b"", 2_000_000)
    shading_page(path, b"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 612 0] /Extend [true true]"
                       b" /Function 6 0 R >>",
                 stream(body, b"/FunctionType 4 /Domain [0 1] /Range [0 1] " + filters))


def function_based(path):
    body, filters = flat_function(b"add 2 div", 2_000_000)
    shading_page(path, b"<< /ShadingType 1 /ColorSpace /DeviceGray /Matrix [612 0 0 792 0 0] /Function 6 0 R >>",
                 stream(body, b"/FunctionType 4 /Domain [0 1 0 1] /Range [0 1] " + filters))


def function_tint(path):
    # A function-based shading in a Separation ink: each of its 65 x 65 samples is a
    # colour of its own, which the tint transform turns into grey.
    shade = b"{ 65 mul add 66 div }"
    body, filters = flat_function(b"", 2_000_000)
    shading_page(path, b"<< /ShadingType 1 /ColorSpace [/Separation /Ink /DeviceGray 7 0 R]"
                       b" /Matrix [612 0 0 792 0 0] /Function 6 0 R >>",
                 stream(shade, b"/FunctionType 4 /Domain [0 1 0 1] /Range [0 1] "),
                 stream(body, b"/FunctionType 4 /Domain [0 1] /Range [0 1] " + filters))


def nested_function(levels):
    def write(path):
        # Each level pushes true and runs the next one in an if.
        code = b"{ " + b"true { " * levels + b"} if " * levels + b"}"
        body, filters = deflated(code, 2)
        shading_page(path, b"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 612 0] /Function 6 0 R >>",
                     stream(body, b"/FunctionType 4 /Domain [0 1] /Range [0 1] " + filters))
    return write


def nested_objects(path):
    # An ExtGState whose /Nest holds arrays and dictionaries a million deep, in an object stream.
    levels = 1_000_000
    nest = b"[<< /A " * (levels // 2) + b"0" + b">> ]" * (levels // 2)
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>",
                        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
                           b" /Resources << /ExtGState << /G 5 0 R >> >> >>",
                        4: stream(b"/G gs 0 0 1 rg 72 72 468 648 re f\n")},
                 [(6, [(5, b"<< /Type /ExtGState /CA 1 /Nest " + nest + b" >>")], None)])


def nested_groups(path):
    # Transparency groups 10,000 deep: each form is a group that draws the next.
    levels = 10_000
    forms = []
    for k in range(levels):
        num = 5 + k
        last = k == levels - 1
        content = b"0 0 1 rg 72 72 468 648 re f" if last else b"0.9 g 0 0 612 792 re f /F Do"
        res = b"<< >>" if last else b"<< /XObject << /F %d 0 R >> >>" % (num + 1)
        forms.append(stream(content, b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency"
                                     b" /I true >> /Resources " + res + b" "))
    one_page(path, b"<< /XObject << /F 5 0 R >> >>", b"/F Do\n", *forms)


def nested_masked_groups(path, levels=10_000):
    # Transparency groups 10,000 deep, each drawn under a soft mask of its own graphics
    # state (a luminosity mask of one small white form they share), each drawing the next.
    mask = 5 + levels
    forms = []
    for k in range(levels):
        last = k == levels - 1
        content = b"0 0 1 rg 72 72 468 648 re f" if last else b"/M gs 0.9 g 0 0 612 792 re f /F Do"
        res = (b"<< >>" if last else
               b"<< /XObject << /F %d 0 R >> /ExtGState << /M << /SMask << /Type /Mask /S /Luminosity /G %d 0 R >>"
               b" >> >> >>" % (6 + k, mask))
        forms.append(stream(content, b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency"
                                     b" /I true >> /Resources " + res + b" "))
    forms.append(stream(b"1 g 0 0 612 792 re f", b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S"
                                                 b" /Transparency /CS /DeviceGray >> /Resources << >> "))
    one_page(path, b"<< /XObject << /F 5 0 R >> >>", b"/F Do\n", *forms)


def nested_forms(path, levels=20_000):
    # Plain forms 20,000 deep (no groups), each filling a little and drawing the next.
    forms = []
    for k in range(levels):
        last = k == levels - 1
        content = b"0 0 1 rg 72 72 468 648 re f" if last else b"0.9 g 0 0 1 1 re f /F Do"
        res = b"<< >>" if last else b"<< /XObject << /F %d 0 R >> >>" % (6 + k)
        forms.append(stream(content, b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources " + res + b" "))
    one_page(path, b"<< /XObject << /F 5 0 R >> >>", b"/F Do\n", *forms)


def huge_jpeg(side=65_000):
    """A valid baseline grey JPEG of side x side, every block flat grey: Huffman tables of one
    code each (DC difference 0, end of block), so each block is two zero bits."""
    def marker(code, body):
        return b"\xff" + bytes([code]) + struct.pack(">H", len(body) + 2) + body
    head = (b"\xff\xd8" + marker(0xDB, b"\x00" + b"\x01" * 64) +
            marker(0xC0, b"\x08" + struct.pack(">HH", side, side) + b"\x01\x01\x11\x00") +
            marker(0xC4, b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00") +
            marker(0xC4, b"\x10" + b"\x01" + b"\x00" * 15 + b"\x00") +
            marker(0xDA, b"\x01\x01\x00\x00\x3f\x00"))
    blocks = ((side + 7) // 8) ** 2
    whole, bits = divmod(blocks * 2, 8)
    tail = (bytes([0xFF >> bits]) if bits else b"") + b"\xff\xd9"
    return head, whole, tail


def jpeg_in_flate(path):
    # The picture's JPEG bytes deflated once more (/FlateDecode then /DCTDecode), so the
    # file is small and the library must inflate the JPEG before it can read a line of it.
    head, zeros, tail = huge_jpeg()
    packer = zlib.compressobj(9)
    body = bytearray(packer.compress(head))
    chunk = bytes(1 << 20)
    for _ in range(zeros >> 20):
        body += packer.compress(chunk)
    body += packer.compress(bytes(zeros & ((1 << 20) - 1))) + packer.compress(tail) + packer.flush()
    one_page(path, b"<< /XObject << /Im 5 0 R >> >>", b"q 468 0 0 648 72 72 cm /Im Do Q\n",
             stream(bytes(body), b"/Type /XObject /Subtype /Image /Width 65000 /Height 65000 /ColorSpace /DeviceGray"
                                 b" /BitsPerComponent 8 /Filter [/FlateDecode /DCTDecode] "))


# Cheap operators: a stream of CHEAP_OPERATORS of them, run CHEAP_RUNS times, where the
# library allocates, paints and evaluates nothing (mutool draws one in about half a minute).
CHEAP_OPERATORS = 100_000
CHEAP_RUNS = 1_500


def cheap_stream(head, unit, tail, extra=b""):
    body, filters = deflated(head + unit * CHEAP_OPERATORS + tail, 2)
    return stream(body, extra + filters)


def cheap_page(unit, head=b"", tail=b"", resources=b"<< >>"):
    def write(path):
        # The page's content lists one stream CHEAP_RUNS times.
        write_objects(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                             b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources " + resources +
                             b" /Contents [" + b"4 0 R " * CHEAP_RUNS + b"] >>",
                             cheap_stream(head, unit, tail)])
    return write


def cheap_in_form(path):
    one_page(path, b"<< /XObject << /X 5 0 R >> >>", b"/X Do " * CHEAP_RUNS,
             cheap_stream(b"", b"0 g ", b"", b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] "))


def cheap_in_glyph(path):
    # A glyph that fills with the text's colour before it sets its own (d0): run anew at every show.
    one_page(path, b"<< /Font << /T 5 0 R >> >>", b"BT /T 12 Tf 72 72 Td (" + b"a" * CHEAP_RUNS + b") Tj ET",
             b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] /CharProcs << /a 6 0 R >>"
             b" /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1] /Resources << >> >>",
             cheap_stream(b"1 0 d0 0 0 1 1 re f ", b"0 g ", b""))


def jpx_claiming(side):
    def write(path):
        # The small picture's header says side x side, in its box and its codestream (one tile).
        data = bytearray(SMALL_JP2)
        ihdr = data.find(b"ihdr") + 4
        struct.pack_into(">II", data, ihdr, side, side)
        siz = data.find(b"\xff\x51") + 6
        struct.pack_into(">IIIIII", data, siz, side, side, 0, 0, side, side)
        picture_page(path, bytes(data), side)
    return write


def picture_page(path, jpx, side):
    one_page(path, b"<< /XObject << /Im 5 0 R >> >>", b"q 468 0 0 648 72 72 cm /Im Do Q\n",
             stream(jpx, b"/Type /XObject /Subtype /Image /Width %d /Height %d /Filter /JPXDecode " % (side, side)))


def jpx_small(path):
    picture_page(path, SMALL_JP2, 16)


def huge_radial(path):
    # A page of 14,400 x 14,400 points (its picture at 72 ppi is 791 MiB) painted by a
    # radial shading, which the library draws through two more pictures of the page's size.
    side, c = 14400, 7200
    write_objects(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                         b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources << /Shading << /Sh 5 0 R >> >>"
                         b" /Contents 4 0 R >>" % (side, side),
                         stream(b"/Sh sh\n"),
                         b"<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [%d %d 0 %d %d %d] /Extend [true true]"
                         b" /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>" %
                         (c, c, c, c, c)])


def flat_pages(path):
    # Leaves the writing to make_memory_hostile.py's flat tree.
    from make_memory_hostile import flat_file
    flat_file(path, 200_000)


def xref_subsections(path, distinct=100_000, repeats=300_000):
    # A cross-reference stream of 400,000 one-entry subsections: every sixth object number
    # (so none touches another, and /Size is large enough that the open reads on a thread of
    # its own, with a dialog to cancel it), then the first ones again. The library's search
    # walks all the subsections read before for each: the repeats read for a minute and
    # allocate nothing.
    content = b"0.5 g 72 72 468 648 re f\n"
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>", stream(content)]
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for num, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % num + body + b"\nendobj\n"
    offsets.append(len(out))  # object 5, the stream itself
    numbers = list(range(6)) + [7 + 6 * k for k in range(distinct)] + [7 + 6 * (k % distinct) for k in range(repeats)]
    rows = bytearray()
    for n in numbers:
        rows += (b"\x01" + offsets[n - 1].to_bytes(4, "big") + b"\x00\x00" if 1 <= n <= 5 else
                 b"\x00\x00\x00\x00\x00" + (b"\xff\xff" if n == 0 else b"\x00\x00"))
    packed = zlib.compress(bytes(rows), 9)
    index = b" ".join(b"%d 1" % n for n in numbers)
    out += (b"5 0 obj\n<< /Type /XRef /Size %d /Index [%s] /W [1 4 2] /Root 1 0 R /Length %d /Filter /FlateDecode >>\n"
            b"stream\n" % (7 + 6 * distinct, index, len(packed)) + packed + b"\nendstream\nendobj\n")
    out += b"startxref\n%d\n%%%%EOF\n" % offsets[4]
    with open(path, "wb") as f:
        f.write(out)


def many_layers(count):
    def write(path):
        # `count` optional-content groups, every one listed in the default configuration's
        # /OFF, all packed in object streams; the page marks the first and the last. The
        # library's read of the states compares every entry with every group.
        first = 5
        groups = b" ".join(b"%d 0 R" % (first + k) for k in range(count))
        content = (b"0 g 100 100 200 200 re f /OC /A BDC 1 0 0 rg 350 350 100 100 re f EMC"
                   b" /OC /Z BDC 0 0 1 rg 350 100 100 100 re f EMC\n")
        members = [(first + k, b"<< /Type /OCG /Name (Layer %d) >>" % (k + 1)) for k in range(count)]
        streams = [(first + count + i, members[i * 20000:(i + 1) * 20000], None) for i in range((count + 19999) // 20000)]
        streams.append((first + count + len(streams),
                        [(1, b"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + groups +
                          b"] /D << /BaseState /ON /OFF [" + groups + b"] >> >> >>")], None))
        write_packed(path, {2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Properties"
                               b" << /A %d 0 R /Z %d 0 R >> >> /Contents 4 0 R >>" % (first, first + count - 1),
                            4: stream(content)}, streams)
    return write


def repeated_form(path, times=1_000_000):
    # One small form drawn `times` times by the page's own content, deflated.
    content, filters = deflated(b"/X Do " * times)
    write_objects(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                         b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources"
                         b" << /XObject << /X 5 0 R >> >> /Contents 4 0 R >>",
                         stream(content, filters),
                         stream(b"0 g 10 10 20 20 re f", b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] ")])


def layers_in_one_membership(count=20_000, blocks=200):
    def write(path):
        # `count` layers, all listed by one membership dictionary (object 5) that `blocks`
        # marked-content blocks of the page use: each block asks the state of every layer.
        first = 6
        groups = b" ".join(b"%d 0 R" % (first + k) for k in range(count))
        content = b"".join(b"/OC /M BDC 0 g %d 100 2 2 re f EMC " % (k % 600) for k in range(blocks))
        members = [(first + k, b"<< /Type /OCG /Name (Layer %d) >>" % (k + 1)) for k in range(count)]
        streams = [(first + count + i, members[i * 20000:(i + 1) * 20000], None) for i in range((count + 19999) // 20000)]
        streams.append((first + count + len(streams),
                        [(1, b"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + groups +
                          b"] /D << /BaseState /ON >> >> >>"),
                         (5, b"<< /Type /OCMD /OCGs [" + groups + b"] /P /AllOn >>")], None))
        write_packed(path, {2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Properties"
                               b" << /M 5 0 R >> >> /Contents 4 0 R >>",
                            4: stream(content)}, streams)
    return write


def lying_tree(root, node):
    def write(path):
        # Two pages under a node counting `node`, under a root counting `root`.
        page = b"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>"
        write_objects(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                             b"<< /Type /Pages /Kids [3 0 R] /Count " + root + b" >>",
                             b"<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count " + node + b" >>",
                             page % 6, page % 7,
                             stream(b"0 0 1 rg 72 72 468 648 re f\n"), stream(b"1 0 0 rg 72 72 468 648 re f\n")])
    return write


def overclaiming_kids(path):
    # A root counting 4 over two nodes each counting 2 and holding one page.
    page = b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents 7 0 R >>"
    write_objects(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                         b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 4 >>",
                         b"<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 2 >>",
                         b"<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 2 >>",
                         page % 3, page % 4, stream(b"0 0 1 rg 72 72 468 648 re f\n")])


def repeated_annotation(path, times=1_000_000):
    # The page's /Annots names one Square annotation a million times; list, page and
    # annotation in one object stream.
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>",
                        2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        4: stream(b"0 0 1 rg 72 72 468 648 re f\n")},
                 [(7, [(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots 6 0 R >>"),
                       (5, b"<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] /C [1 0 0] /Contents (note) >>"),
                       (6, b"[" + b"5 0 R " * times + b"]")], None)])


def repeated_page(path, times=1_000_000):
    # One page tree node whose /Kids lists the same page a million times, in an object
    # stream (about 9 KB): a check of a million pairs that each need no picture.
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>", 4: stream(b"0 0 1 rg 72 72 468 648 re f\n")},
                 [(7, [(2, b"<< /Type /Pages /Kids [" + b"3 0 R " * times + b"] /Count %d >>" % times),
                       (3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")], None)])


def deep_pages(path, depth=99_990):
    # Page 1 at the bottom of a chain of `depth` /Pages nodes, each the one kid of the
    # node above it: 1 catalog, 2 content, 3 the page, 4 the root, the nodes below from 5.
    nodes = [b"<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % (5 if depth > 1 else 3)]
    for level in range(1, depth):
        nodes.append(b"<< /Type /Pages /Parent %d 0 R /Kids [%d 0 R] /Count 1 >>" %
                     (3 + level, 4 + level + 1 if level + 1 < depth else 3))
    write_objects(path, [b"<< /Type /Catalog /Pages 4 0 R >>", stream(b"0 0 1 rg 72 72 468 648 re f\n"),
                         b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents 2 0 R >>" %
                         (3 + depth)] + nodes)


def annotation_ring(path, replies=50_000):
    # 50,000 Text annotations, each a reply (/IRT) to the one before and the first to the
    # last, each with a Popup whose /Parent is its reply; all 100,000 listed in the page's
    # /Annots, in object streams of 10,000.
    first = 10
    text = lambda k: first + 2 * k
    members = []
    for k in range(replies):
        x, y = 20 + k % 50 * 11, 20 + k // 50 % 70 * 11
        members.append((text(k), b"<< /Type /Annot /Subtype /Text /Rect [%d %d %d %d] /Contents (reply %d) /T (u%d)"
                                 b" /IRT %d 0 R /Popup %d 0 R /P 3 0 R /C [1 1 0] >>" %
                        (x, y, x + 10, y + 10, k, k % 7, text((k - 1) % replies), text(k) + 1)))
        members.append((text(k) + 1, b"<< /Type /Annot /Subtype /Popup /Rect [400 600 600 700] /Parent %d 0 R"
                                     b" /P 3 0 R >>" % text(k)))
    annots = b"[" + b"".join(b"%d 0 R " % n for n, _ in members) + b"]"
    start = first + 2 * replies
    streams = [(start + i, members[i * 10_000:(i + 1) * 10_000], None) for i in range((len(members) + 9_999) // 10_000)]
    streams.append((start + len(streams),
                    [(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots 5 0 R >>"),
                     (5, annots)], None))
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R >>", 2: b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        4: stream(b"0 0 1 rg 72 72 468 648 re f\n")}, streams)


def cmap_chain(cmaps, ring):
    def write(path):
        # Text in Helvetica whose /ToUnicode is the first of `cmaps` CMaps, each using the
        # next through /UseCMap (the last the first, for a ring), and a blue square.
        first = 6
        objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F 5 0 R >> >>"
                   b" /Contents 4 0 R >>",
                   stream(b"BT /F 48 Tf 72 600 Td (Hello CMap) Tj ET 0 0 1 rg 72 72 200 200 re f\n"),
                   b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode %d 0 R >>" % first]
        for k in range(cmaps):
            code = 0x41 + k % 26
            cmap = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /C%d def 1 "
                    b"begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <%02X> <00%02X> endbfchar "
                    b"endcmap CMapName currentdict /CMap defineresource pop end end" % (k, code, code))
            after = first + k + 1 if k + 1 < cmaps else (first if ring else None)
            objects.append(stream(cmap, b"/UseCMap %d 0 R " % after if after else b""))
        write_objects(path, objects)
    return write


def long_layer_names(count, length=65_536):
    def write(path):
        long_layer_names_file(path, count, length)
    return write


def long_layer_names_file(path, count, length):
    # `count` layers named by `length` characters each ("Layer k " and x's), listed in the
    # default configuration's /Order, in object streams of 500; page 1 marks a small square
    # with each of them, page 2 is a plain blue square.
    first = 10
    groups = b" ".join(b"%d 0 R" % (first + k) for k in range(count))
    members = []
    for k in range(count):
        label = b"Layer %d " % (k + 1)
        members.append((first + k, b"<< /Type /OCG /Name (" + label + b"x" * (length - len(label)) + b") >>"))
    streams = [(first + count + i, members[i * 500:(i + 1) * 500], None) for i in range((count + 499) // 500)]
    properties = b" ".join(b"/L%d %d 0 R" % (k, first + k) for k in range(count))
    marks = b"".join(b"/OC /L%d BDC 1 0 0 rg %d %d 4 4 re f EMC\n" % (k, 20 + k % 100 * 5, 20 + k // 100 % 100 * 7)
                     for k in range(count))
    packed, filters = deflated(marks)
    write_packed(path, {1: b"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + groups +
                           b"] /D << /BaseState /ON /Order [" + groups + b"] >> >> >>",
                        2: b"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                        3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Properties << " +
                           properties + b" >> >> /Contents 5 0 R >>",
                        4: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R >>",
                        5: stream(packed, filters),
                        6: stream(b"0 0 1 rg 72 72 468 648 re f\n")}, streams)


def cff_index(items):
    """A CFF INDEX of the given byte strings, its offsets four bytes each."""
    if not items:
        return b"\x00\x00"
    offsets = [1]
    for item in items:
        offsets.append(offsets[-1] + len(item))
    return struct.pack(">HB", len(items), 4) + b"".join(struct.pack(">I", o) for o in offsets) + b"".join(items)


def cff_number(v):
    """A Type 2 charstring integer (-1131 to 1131)."""
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([247 + (v >> 8), v & 0xFF])
    v = -v - 108
    return bytes([251 + (v >> 8), v & 0xFF])


def zigzag_cff(segments):
    """A bare CFF font of one glyph (GID 1, "space" in the ISO Adobe charset): a closed
    zig-zag of `segments` lines, each from the em's foot to its head, sweeping back and
    forth over 800 units."""
    moves = [(1 if i // 800 % 2 == 0 else -1, 700 if i % 2 == 0 else -700) for i in range(segments)]
    glyph = bytearray(cff_number(0) + cff_number(0) + cff_number(0) + b"\x15")  # width 0, rmoveto 0 0
    for i in range(0, len(moves), 24):
        for dx, dy in moves[i:i + 24]:
            glyph += cff_number(dx) + cff_number(dy)
        glyph += b"\x05"  # rlineto
    glyph += b"\x0e"  # endchar
    charstrings = cff_index([b"\x0e", bytes(glyph)])

    def dict_int(v):
        return b"\x1d" + struct.pack(">i", v)  # five-byte integer

    private = b""
    header, names, strings, subrs = b"\x01\x00\x04\x04", cff_index([b"Zigzag"]), cff_index([]), cff_index([])
    # The top DICT's size does not depend on the offsets it holds (five-byte integers).
    top_size = len(cff_index([dict_int(0) + b"\x11" + dict_int(0) + dict_int(0) + b"\x12"]))
    at_charstrings = len(header) + len(names) + top_size + len(strings) + len(subrs)
    at_private = at_charstrings + len(charstrings)
    top = cff_index([dict_int(at_charstrings) + b"\x11" + dict_int(len(private)) + dict_int(at_private) + b"\x12"])
    return header + names + top + strings + subrs + charstrings + private


def cff_glyph_sizes(sizes, segments=16_000):
    def write(path):
        # The zig-zag glyph shown at `sizes` sizes, 10 pt and a two-thousandth of a point
        # more each time, all in one text object (the library draws it as one show of text).
        font, filters = deflated(zigzag_cff(segments))
        shows = b"".join(b"/F %.4f Tf ( ) Tj\n" % (10 + k / 2000) for k in range(sizes))
        content, content_filters = deflated(b"BT 72 400 Td " + shows + b"ET 0 0 1 rg 72 72 100 100 re f\n")
        write_objects(path, [b"<< /Type /Catalog /Pages 2 0 R >>",
                             b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F 5 0 R >>"
                             b" >> /Contents 4 0 R >>",
                             stream(content, content_filters),
                             b"<< /Type /Font /Subtype /Type1 /BaseFont /Zigzag /FirstChar 32 /LastChar 32 /Widths [0]"
                             b" /Encoding << /Differences [32 /space] >> /FontDescriptor 6 0 R >>",
                             b"<< /Type /FontDescriptor /FontName /Zigzag /Flags 4 /FontBBox [0 -10 810 710]"
                             b" /ItalicAngle 0 /Ascent 710 /Descent -10 /CapHeight 700 /StemV 80 /FontFile3 7 0 R >>",
                             stream(font, filters + b"/Subtype /Type1C ")])
    return write


# kind: (writer, what the page holds)
KINDS = {
    "mesh-free": (free_mesh, "a free-form mesh (type 4) of 2,000,000 triangles of half the page, deflated twice"),
    "mesh-lattice": (lattice_mesh, "a lattice mesh (type 5) of 2,000,000 rows over the whole page"),
    "mesh-coons": (coons_patches, "2,000,000 Coons patches (type 6) over the whole page"),
    "mesh-tensor": (tensor_patches, "1,500,000 tensor patches (type 7) over the whole page"),
    "function-axial": (function_axial, "an axial shading whose PostScript function runs 4,000,000 operators"),
    "function-based": (function_based, "a function-based shading whose PostScript function runs 4,000,000 operators"),
    "function-tint": (function_tint, "a function-based shading in a Separation ink whose tint transform runs "
                                     "4,000,000 operators"),
    "function-nested": (nested_function(200_000), "an axial shading whose PostScript function nests 200,000 ifs"),
    "function-nested-1m": (nested_function(1_000_000), "the same nesting 1,000,000 ifs"),
    "objects-nested": (nested_objects, "a graphics state holding arrays and dictionaries 1,000,000 deep in an "
                                       "object stream"),
    "groups-nested": (nested_groups, "10,000 transparency groups, each drawing the next"),
    "groups-softmask": (nested_masked_groups, "10,000 transparency groups, each drawing the next under a soft "
                                              "mask"),
    "forms-deep": (nested_forms, "plain forms nested 20,000 deep"),
    "jpeg-huge": (jpeg_in_flate, "a valid 65,000 x 65,000 grey JPEG inside Flate"),
    "annot-ring": (annotation_ring, "50,000 Text annotations replying (/IRT) in a ring, each with its Popup "
                                    "(/Parent), in object streams"),
    "cheap-colour": (cheap_page(b"0 g "), "150,000,000 colour sets (0 g): 100,000 deflated twice, listed 1,500 "
                                          "times as the page's content"),
    "cheap-save": (cheap_page(b"q Q "), "the same of q Q"),
    "cheap-moveto": (cheap_page(b"0 0 m "), "the same of 0 0 m"),
    "cheap-textobject": (cheap_page(b"BT ET "), "the same of BT ET"),
    "cheap-emptytext": (cheap_page(b"() Tj ", b"BT /F 12 Tf ", b"ET",
                                   b"<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"),
                        "the same of a text operator with an empty string"),
    "cheap-form": (cheap_in_form, "a form of 100,000 colour sets drawn 1,500 times"),
    "cheap-glyph": (cheap_in_glyph, "a Type 3 glyph of 100,000 colour sets shown 1,500 times"),
    "jpx-claim": (jpx_claiming(60000), "a 16 x 16 JPEG 2000 picture whose header claims 60000 x 60000"),
    "jpx-small": (jpx_small, "the 16 x 16 JPEG 2000 picture as it is (an ordinary page)"),
    "page-huge-radial": (huge_radial, "a page of 14,400 x 14,400 points painted by a radial shading (type 3)"),
    "pages-flat-200k": (flat_pages, "200,000 Letter pages in one flat /Kids, in object streams (run with "
                                    "--render-all)"),
    "xref-subsections": (xref_subsections, "one Letter page; its cross-reference stream has 400,000 one-entry "
                                           "subsections, 300,000 of them repeating earlier ones (open and cancel)"),
    "layers-20k": (many_layers(20_000), "20,000 layers, all in the default configuration's /OFF"),
    "layers-100k": (many_layers(100_000), "100,000 layers, all in the default configuration's /OFF"),
    "forms-repeated-1m": (repeated_form, "one small form drawn 1,000,000 times by the page's content"),
    "layers-membership": (layers_in_one_membership(), "20,000 layers, all listed by one membership dictionary "
                                                      "that 200 marked-content blocks use"),
    "count-huge": (lying_tree(b"2", b"2147483647"), "two pages under a node counting 2^31-1"),
    "count-negative": (lying_tree(b"-2147483648", b"-2147483648"), "two pages under a root and a node counting -2^31"),
    "count-real": (lying_tree(b"100000000000000000000.0", b"2"), "two pages under a root counting 1e20 as a real"),
    "kids-overclaim": (overclaiming_kids, "two pages under a root counting 4, each under a node counting 2"),
    "pages-repeated-1m": (repeated_page, "one Letter page listed 1,000,000 times by the one page tree node, in an "
                                         "object stream"),
    "pages-deep": (deep_pages, "one Letter page at the bottom of a chain of 99,990 /Pages nodes"),
    "annot-repeated": (repeated_annotation, "one annotation named 1,000,000 times by the page's /Annots, in an "
                                            "object stream"),
    "cmap-chain": (cmap_chain(300, False), "text whose /ToUnicode CMap is the first of 300, each using the next "
                                           "(/UseCMap)"),
    "cmap-ring": (cmap_chain(1000, True), "the same of 1,000 CMaps in a ring, the last using the first"),
    "layers-long-names": (long_layer_names(10_000), "10,000 layers named by 65,536 characters each, all in /Order; "
                                                    "page 1 marks one square with each, page 2 is plain"),
    "cff-glyph-20k": (cff_glyph_sizes(20_000), "a CFF glyph of 16,000 lines shown at 20,000 sizes in one text object"),
    "cff-glyph-100k": (cff_glyph_sizes(100_000), "the same at 100,000 sizes"),
    "layers-long-names-2k": (long_layer_names(2_000), "the same of 2,000 layers"),
}


def usage():
    return __doc__ + "\nKinds:\n" + "".join("  %-20s %s\n" % (k, v[1]) for k, v in KINDS.items())


def main(argv):
    if len(argv) != 3 or argv[1] not in KINDS:
        sys.exit(usage())
    KINDS[argv[1]][0](argv[2])


if __name__ == "__main__":
    main(sys.argv)
