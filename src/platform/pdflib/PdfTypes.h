#pragma once
// Plain PDF geometry shared by the PDF layer and everything above it.
// Header-only and free of MuPDF, so any library may use it.
#include <array>
#include <cmath>
#include <optional>

// A rectangle in PDF page space (points, y growing upwards).
// The constructor takes the edges in the order left, top, right, bottom.
struct PdfRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;

    PdfRect() = default;
    PdfRect(double left, double top, double right, double bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}

    double Width() const { return Right - Left; }
    // Top minus bottom: negative when the top lies below the bottom.
    double Height() const { return Top - Bottom; }
    // Keeps the top edge and moves the bottom: the rectangle grows or shrinks downwards.
    void setHeight(double value) { Bottom = Top - value; }

    bool operator==(const PdfRect &) const = default;
};

// A PDF transformation matrix [a b c d x y]: (px, py) -> (a*px + c*py + x, b*px + d*py + y).
struct PdfMatrix {
    double a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;

    static PdfMatrix Identity() { return {}; }

    // Concatenates a turn by phi radians (counterclockwise for positive phi, the PDF
    // rotation form) after this matrix.
    void Rotate(double phi)
    {
        const double cs = std::cos(phi), sn = std::sin(phi);
        concat(PdfMatrix{cs, sn, -sn, cs, 0, 0});
    }

    // Concatenates a scale after this matrix.
    void Scale(double sx, double sy) { concat(PdfMatrix{sx, 0, 0, sy, 0, 0}); }

    // Maps the point (px, py) in place.
    void Transform(double &px, double &py) const
    {
        const double nx = a * px + c * py + x;
        const double ny = b * px + d * py + y;
        px = nx;
        py = ny;
    }

    // Replaces the matrix by its inverse; a singular matrix is left as it is and false returned.
    bool Invert()
    {
        const double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det))
            return false;
        const PdfMatrix m = *this;
        a = m.d / det;
        b = -m.b / det;
        c = -m.c / det;
        d = m.a / det;
        x = (m.c * m.y - m.d * m.x) / det;
        y = (m.b * m.x - m.a * m.y) / det;
        return true;
    }

    bool operator==(const PdfMatrix &) const = default;

private:
    // this := this followed by n
    void concat(const PdfMatrix &n)
    {
        const PdfMatrix m = *this;
        a = m.a * n.a + m.b * n.c;
        b = m.a * n.b + m.b * n.d;
        c = m.c * n.a + m.d * n.c;
        d = m.c * n.b + m.d * n.d;
        x = m.x * n.a + m.y * n.c + n.x;
        y = m.x * n.b + m.y * n.d + n.y;
    }
};

// Page box codes as the whole program uses them.
enum PdfBoxCode : int { kBoxBleed = 1, kBoxCrop = 2, kBoxTrim = 3, kBoxMedia = 4, kBoxCustom = 5 };

// The boxes and rotation of one page, read raw from its dictionary: a box the page
// does not have stays absent (MediaBox and CropBox are inherited, BleedBox and TrimBox not).
struct PdfPageBoxes {
    std::array<std::optional<PdfRect>, 5> boxes{};  // index = box code 1..4; 0 unused
    int orientation = 0;                            // /Rotate folded to 0, 90, 180 or 270

    std::optional<PdfRect> BBox(int code) const
    {
        if (code < kBoxBleed || code > kBoxMedia)
            return std::nullopt;
        return boxes[static_cast<size_t>(code)];
    }
    void setBBox(int code, const std::optional<PdfRect> &r)
    {
        if (code >= kBoxBleed && code <= kBoxMedia)
            boxes[static_cast<size_t>(code)] = r;
    }
    int Orientation() const { return orientation; }
};
