// What the library reads and keeps of a picture: the content parse, which knows a
// picture by its name, reads none (the library would read it whole, undo the Flate in
// front of its JPEG and keep it cached), and a picture's stored bytes are kept without
// the slack the library's reading grows its buffer by.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/document/DocumentImpl.h"

using namespace PdfFixture;

namespace {

// A baseline grey JPEG of side x side, every block flat: one Huffman code each for a DC
// difference of 0 and the end of a block, so a block is two zero bits.
std::string flatJpeg(int side)
{
    const auto marker = [](int code, const std::string &body) {
        const size_t n = body.size() + 2;
        return std::string{char(0xFF), char(code), char(n >> 8), char(n & 0xFF)} + body;
    };
    const std::string size{char(side >> 8), char(side & 0xFF), char(side >> 8), char(side & 0xFF)};
    std::string jpeg = std::string{char(0xFF), char(0xD8)} + marker(0xDB, std::string(1, '\0') + std::string(64, '\1')) +
                       marker(0xC0, "\x08" + size + std::string("\x01\x01\x11\x00", 4)) +
                       marker(0xC4, std::string("\x00\x01", 2) + std::string(16, '\0')) +
                       marker(0xC4, std::string("\x10\x01", 2) + std::string(16, '\0')) +
                       marker(0xDA, std::string("\x01\x01\x00\x00\x3f\x00", 6));
    const int64_t blocks = int64_t((side + 7) / 8) * ((side + 7) / 8);
    jpeg += std::string(size_t(blocks * 2 / 8), '\0');
    if (const int bits = int(blocks * 2 % 8))
        jpeg += char(0xFF >> bits);
    return jpeg + std::string{char(0xFF), char(0xD9)};
}

constexpr int kSide = 12000;  // 2.25 million blocks: 562,500 bytes of JPEG

void writePicturePage(const QString &path)
{
    writeRaw(path, {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /XObject << /Im 5 0 R >> >> >>",
        rawStream("q 468 0 0 648 72 72 cm /Im Do Q 0 0 1 rg 10 10 50 50 re f\n"),
        rawStream(deflated(flatJpeg(kSide)), "/Type /XObject /Subtype /Image /Width " + std::to_string(kSide) +
                                                 " /Height " + std::to_string(kSide) +
                                                 " /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                                 "/Filter [/FlateDecode /DCTDecode]"),
    });
}

struct Rectangles : pdflib::ContentHandler {
    int count = 0;
    void rectangle(double, double, double, double) override { ++count; }
};

class PictureReads : public FixtureDirTest {};

}  // namespace

TEST_F(PictureReads, TheContentParseReadsNoPicture)
{
    writePicturePage(path("picture.pdf"));
    const pdflib::Document doc = pdflib::Document::open(path("picture.pdf").toStdString());
    const int64_t before = pdflib::threadDocumentsKept();
    Rectangles rects;
    doc.parseContent(0, rects);
    EXPECT_EQ(rects.count, 1);
    // Read, the picture's JPEG would stay in the context's cache.
    EXPECT_LT(pdflib::threadDocumentsKept() - before, 100 << 10);
}

TEST_F(PictureReads, APictureKeepsItsStoredBytesWithoutSlack)
{
    writePicturePage(path("picture.pdf"));
    const pdflib::Document doc = pdflib::Document::open(path("picture.pdf").toStdString());
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    pdf_obj *ref = nullptr;
    fz_image *image = nullptr;
    pdflib::detail::mu(ctx, [&] {
        ref = pdf_new_indirect(ctx, pdf, 5, 0);
        image = pdf_load_image(ctx, pdf, ref);
    });
    pdf_drop_obj(ctx, ref);
    ASSERT_NE(image, nullptr);
    const fz_buffer *kept = fz_compressed_image_buffer(ctx, image)->buffer;
    EXPECT_EQ(kept->len, flatJpeg(kSide).size());
    EXPECT_LE(kept->cap, kept->len + kept->len / 16);
    fz_drop_image(ctx, image);
}
