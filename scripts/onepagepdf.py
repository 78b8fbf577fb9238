"""The one-page PDF writer and colour operator the picture scripts share. Each
picture is drawn as page content in points and rendered to PNG with mutool."""


def rgb(c, stroke=False):
    return "%.3f %.3f %.3f %s" % (c[0], c[1], c[2], "RG" if stroke else "rg")


def write_pdf(path, content, width, height):
    """Writes one page of the given size holding content; Helvetica-Bold is /F1."""
    data = content.encode("latin-1")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        ("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %g %g] /Resources << /Font << /F1 5 0 R >> >> "
         "/Contents 4 0 R >>" % (width, height)).encode(),
        b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>",
    ]
    write_objects(path, objects)


def write_objects(path, objects):
    """Writes a PDF of the given objects (bytes, numbered from 1; the first is the catalog)."""
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)
