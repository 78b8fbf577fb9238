// Pages are drawn opaque, three bytes a pixel, left so in the check's rows or spread to
// four in a picture. What a comparison counts must be what the library's drawing with
// alpha over white gives: a pair of the same page changes no pixel, and a word changed
// changes the pixels it changes there, on every kind of page (text, vector art, a
// picture, a transparency group, an annotation), drawn from the content and from a
// record.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/drawing/PdfOpaqueRows.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RenderRequest;

namespace {

struct Kind {
    const char *name;
    std::string content;      // %WORD% is the word changed
    std::string appearance;   // an annotation's, with %WORD% in it, or none
};

std::string withWord(std::string s, const std::string &word)
{
    const std::string mark = "%WORD%";
    for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at))
        s.replace(at, mark.size(), word);
    return s;
}

void writePage(const QString &path, const Kind &kind, const std::string &word)
{
    const std::string annots = kind.appearance.empty() ? "" : " /Annots [10 0 R]";
    writeRaw(path, {
                       "<< /Type /Catalog /Pages 2 0 R >>",
                       "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font "
                       "<< /F1 5 0 R >> /XObject << /Im1 6 0 R /Fm1 7 0 R /Fm2 9 0 R >> /ExtGState << /G1 8 0 R >> >>" +
                           annots + " >>",
                       rawStream(withWord(kind.content, word)),
                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                       rawStream(imageBytes(40), "/Type /XObject /Subtype /Image /Width 40 /Height 40 /ColorSpace "
                                                 "/DeviceRGB /BitsPerComponent 8"),
                       // An isolated group that blends, with the word in it.
                       rawStream(withWord("q 0.2 0.6 0.9 rg 100 380 300 120 re f /G1 gs 0.9 0.3 0.1 rg 180 400 200 "
                                          "80 re f BT /F1 20 Tf 0 0 0 rg 120 420 Td (the %WORD% in a group) Tj ET Q",
                                          word),
                                 "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 5 0 R "
                                 ">> /ExtGState << /G1 8 0 R >> >> /Group << /S /Transparency /I true /CS /DeviceRGB "
                                 ">>"),
                       "<< /Type /ExtGState /ca 0.6 /BM /Multiply >>",
                       // A knockout group of two overlapping translucent discs' boxes.
                       rawStream("q /G1 gs 0 0.5 0 rg 100 150 200 100 re f 0.5 0 0.5 rg 200 180 200 100 re f Q",
                                 "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /ExtGState << /G1 "
                                 "8 0 R >> >> /Group << /S /Transparency /K true >>"),
                       kind.appearance.empty()
                           ? std::string("null")
                           : "<< /Type /Annot /Subtype /Square /Rect [80 560 420 620] /AP << /N 11 0 R >> >>",
                       kind.appearance.empty()
                           ? std::string("null")
                           : rawStream(withWord(kind.appearance, word),
                                       "/Type /XObject /Subtype /Form /BBox [80 560 420 620] /Resources << /Font << "
                                       "/F1 5 0 R >> >>"),
                   });
}

const std::string kTextLines = "BT /F1 13 Tf 72 720 Td (A plain page of text, in one font and size) Tj 0 -18 Td "
                               "(with the %WORD% word on its second line) Tj 0 -18 Td (and a third to end it.) Tj ET\n";

std::vector<Kind> kinds()
{
    return {
        {"plain text", kTextLines, ""},
        {"vector art",
         kTextLines + "0.8 0.1 0.1 rg 60.3 410.7 m 300.2 410.7 l 250.2 530.1 l f 2.3 w 0 0 1 RG 1 J 80 250 m 200 "
                      "380 330 380 520 250 c S [4 3] 0 d 0.6 w 70 90 400 60 re S\n",
         ""},
        {"image", kTextLines + "q 300 0 0 220 150 330 cm /Im1 Do Q q 0.98 0.17 -0.17 0.98 40 60 cm 90 0 0 70 0 0 cm /Im1 Do Q\n",
         ""},
        {"transparency group", "BT /F1 13 Tf 72 720 Td (A page whose word is in a group) Tj ET /Fm1 Do /Fm2 Do\n", ""},
        {"annotation", kTextLines,
         "q 1 1 0.6 rg 80 560 340 60 re f 0 g BT /F1 15 Tf 90 585 Td (a note with the %WORD% word) Tj ET Q"},
    };
}

RenderRequest wholePage(double scale, bool annotations)
{
    RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = scale;
    r.annotations = annotations;
    return r;
}

// The page drawn as the library draws it with alpha over opaque white, red, green and
// blue a pixel: the drawing the comparison took before it drew opaque, in the same
// transform and, for a region as large as the program records, from a record.
std::vector<unsigned char> drawnWithAlpha(const Document &doc, const RenderRequest &request, bool recorded)
{
    const Document::Impl &impl = doc.impl();
    fz_context *ctx = impl.ctx();
    const pdflib::RegionSize size = pdflib::regionPixelSize(request);
    fz_pixmap *pix = nullptr;
    pdflib::detail::mu(ctx, [&] {
        pdf_page *page = pdf_load_page(ctx, impl.doc, 0);
        fz_display_list *list = nullptr;
        fz_device *dev = nullptr;
        fz_var(list);
        fz_var(dev);
        fz_try(ctx)
        {
            fz_rect box;
            fz_matrix pageCtm;
            pdf_page_transform(ctx, page, &box, &pageCtm);
            const float s = float(request.scale);
            fz_matrix m = fz_make_matrix(1, 0, 0, -1, 0, 792);
            const fz_matrix sr = fz_concat(fz_scale(s, s), fz_rotate(0));
            m = fz_concat(m, sr);
            const fz_rect tr = fz_transform_rect(fz_make_rect(0, 0, 612, 792), sr);
            m = fz_concat(m, fz_translate(-tr.x0, -tr.y0));
            const fz_matrix transform = fz_concat(fz_invert_matrix(pageCtm), m);
            pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), int(size.width), int(size.height), nullptr, 1);
            fz_clear_pixmap_with_value(ctx, pix, 255);
            if (recorded) {
                list = fz_new_display_list(ctx, fz_bound_page(ctx, &page->super));
                dev = fz_new_list_device(ctx, list);
                if (request.annotations)
                    fz_run_page(ctx, &page->super, dev, fz_identity, nullptr);
                else
                    fz_run_page_contents(ctx, &page->super, dev, fz_identity, nullptr);
                fz_close_device(ctx, dev);
                fz_drop_device(ctx, dev);
                dev = nullptr;
            }
            dev = fz_new_draw_device(ctx, fz_identity, pix);
            if (list)
                fz_run_display_list(ctx, list, dev, transform,
                                    fz_make_rect(0, 0, float(size.width), float(size.height)), nullptr);
            else if (request.annotations)
                fz_run_page(ctx, &page->super, dev, transform, nullptr);
            else
                fz_run_page_contents(ctx, &page->super, dev, transform, nullptr);
            fz_close_device(ctx, dev);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, dev);
            fz_drop_display_list(ctx, list);
            fz_drop_page(ctx, &page->super);
        }
        fz_catch(ctx)
        {
            fz_drop_pixmap(ctx, pix);
            fz_rethrow(ctx);
        }
    });
    std::vector<unsigned char> rgb;
    for (int y = 0; y < pix->h; ++y)
        for (int x = 0; x < pix->w; ++x) {
            // Its alpha is left out: the library's rounding leaves 254 at edges here and there.
            const unsigned char *p = pix->samples + y * pix->stride + x * 4;
            rgb.insert(rgb.end(), p, p + 3);
        }
    fz_drop_pixmap(ctx, pix);
    return rgb;
}

std::vector<unsigned char> rgbOf(const QImage &picture)
{
    std::vector<unsigned char> rgb;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            EXPECT_EQ(qAlpha(p), 255);
            rgb.insert(rgb.end(), {uchar(qRed(p)), uchar(qGreen(p)), uchar(qBlue(p))});
        }
    return rgb;
}

// The region drawn into rows of three bytes a pixel, as the check draws it, two pixels
// in from the left of rows wider than the region.
std::vector<unsigned char> drawnInThreeBytes(const Document &doc, const RenderRequest &request)
{
    const pdflib::RegionSize size = pdflib::regionPixelSize(request);
    constexpr int64_t kLeft = 2;
    const int64_t rowBytes = (size.width + kLeft + 1) * 3;
    std::vector<unsigned char> rows(size_t(rowBytes * size.height), 0x11);
    pdflib::PixelTarget target;
    target.pixels = rows.data();
    target.width = size.width + kLeft + 1;
    target.height = size.height;
    target.rowBytes = rowBytes;
    target.rgb = true;
    pdflib::renderRegionInto(doc, 0, request, target, kLeft, 0);
    std::vector<unsigned char> rgb;
    for (int64_t y = 0; y < size.height; ++y) {
        const unsigned char *row = rows.data() + y * rowBytes;
        EXPECT_EQ(row[0], 0x11);  // beside the region: left as it was
        EXPECT_EQ(row[rowBytes - 1], 0x11);
        rgb.insert(rgb.end(), row + kLeft * 3, row + (kLeft + size.width) * 3);
    }
    return rgb;
}

int64_t changedPixels(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b)
{
    EXPECT_EQ(a.size(), b.size());
    int64_t n = 0;
    for (size_t i = 0; i + 2 < std::min(a.size(), b.size()); i += 3)
        n += std::memcmp(&a[i], &b[i], 3) != 0;
    return n;
}

}  // namespace

class OpaqueDrawingTest : public FixtureDirTest {};

TEST_F(OpaqueDrawingTest, ChangedPixelsAreThoseOfTheDrawingWithAlpha)
{
    for (const Kind &kind : kinds()) {
        const bool annotations = !kind.appearance.empty();
        const QString a = path((std::string(kind.name) + " a.pdf").c_str());
        const QString same = path((std::string(kind.name) + " same.pdf").c_str());
        const QString b = path((std::string(kind.name) + " b.pdf").c_str());
        writePage(a, kind, "second");
        writePage(same, kind, "second");
        writePage(b, kind, "sec0nd");
        const Document docA = Document::open(a.toStdString());
        const Document docSame = Document::open(same.toStdString());
        const Document docB = Document::open(b.toStdString());
        // Drawn from the content, and from a record (over a million pixels).
        for (const double scale : {1.25, 2.5}) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(scale));
            const RenderRequest request = wholePage(scale, annotations);
            const bool recorded = pdflib::regionPixelSize(request).width * pdflib::regionPixelSize(request).height >
                                  pdflib::RegionDrawing::kRecordedPixels;
            const std::vector<unsigned char> opaqueA = rgbOf(docA.renderRegion(0, request));
            const std::vector<unsigned char> opaqueB = rgbOf(docB.renderRegion(0, request));
            EXPECT_EQ(changedPixels(opaqueA, rgbOf(docSame.renderRegion(0, request))), 0);
            const std::vector<unsigned char> alphaA = drawnWithAlpha(docA, request, recorded);
            const std::vector<unsigned char> alphaB = drawnWithAlpha(docB, request, recorded);
            const int64_t changed = changedPixels(alphaA, alphaB);
            EXPECT_GT(changed, 20);  // the word's change shows
            EXPECT_EQ(changedPixels(opaqueA, opaqueB), changed);
            // The pictures themselves are the same to the byte.
            EXPECT_EQ(changedPixels(opaqueA, alphaA), 0);
            EXPECT_EQ(changedPixels(opaqueB, alphaB), 0);
            EXPECT_EQ(changedPixels(drawnInThreeBytes(docB, request), alphaB), 0);
        }
    }
}

// Rows spread in place from three bytes a pixel to four, of every width about the four
// pixels spread at once, with white at the ends and between, at an offset in a wider
// row: each pixel's red, green and blue land in blue, green, red, 255 of its four
// bytes, and nothing beyond the row changes.
TEST(OpaqueRows, SpreadInPlaceToBlueGreenRed)
{
    std::mt19937 random(7);
    for (const int64_t width : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33, 1275}) {
        for (const int whiteAtEnd : {0, 1, 5, int(width)}) {
            SCOPED_TRACE(std::to_string(width) + " pixels, " + std::to_string(whiteAtEnd) + " white at the end");
            constexpr int64_t kRows = 3, kLeft = 2, kRight = 3;
            const int64_t stride = (width + kLeft + kRight) * 4;
            std::vector<unsigned char> picture(size_t(stride * kRows), 0xFF);
            for (int64_t i = 0; i < stride * kRows; i += 4)
                picture[size_t(i)] = 0x11;  // beside the region: not white
            std::vector<std::vector<unsigned char>> drawn(kRows);
            for (int64_t y = 0; y < kRows; ++y) {
                unsigned char *row = picture.data() + y * stride + kLeft * 4;
                std::memset(row, 0xFF, size_t(width) * 4);
                const int64_t drawnWidth = width - std::min<int64_t>(whiteAtEnd, width);
                for (int64_t x = 0; x < drawnWidth; ++x)
                    for (int c = 0; c < 3; ++c)
                        row[x * 3 + c] = (x % 5 == 2 || random() % 4 == 0) ? 0xFF : uchar(random() % 255);
                // The last pixel drawn has one channel of the three not white: the row's red, green or blue.
                if (drawnWidth > 0)
                    for (int c = 0; c < 3; ++c)
                        row[(drawnWidth - 1) * 3 + c] = c == y ? 0x40 : 0xFF;
                drawn[size_t(y)].assign(row, row + width * 3);
            }
            const std::vector<unsigned char> before = picture;
            pdflib::detail::spreadOpaqueRows(picture.data() + kLeft * 4, width, kRows, stride);
            for (int64_t y = 0; y < kRows; ++y) {
                const unsigned char *row = picture.data() + y * stride;
                for (int64_t x = 0; x < width; ++x) {
                    const unsigned char *rgb = drawn[size_t(y)].data() + x * 3;
                    const unsigned char *p = row + (kLeft + x) * 4;
                    ASSERT_EQ(p[0], rgb[2]) << "row " << y << ", pixel " << x;
                    ASSERT_EQ(p[1], rgb[1]) << "row " << y << ", pixel " << x;
                    ASSERT_EQ(p[2], rgb[0]) << "row " << y << ", pixel " << x;
                    ASSERT_EQ(p[3], 0xFF) << "row " << y << ", pixel " << x;
                }
                const int64_t start = y * stride;
                EXPECT_EQ(std::memcmp(picture.data() + start, before.data() + start, kLeft * 4), 0);
                const int64_t end = start + (kLeft + width) * 4;
                EXPECT_EQ(std::memcmp(picture.data() + end, before.data() + end, kRight * 4), 0);
            }
        }
    }
}
