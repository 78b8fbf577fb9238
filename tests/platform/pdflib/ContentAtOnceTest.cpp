// Content decoded at once: exactly the bytes MuPDF's own decoding reads, or left to it.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/drawing/PdfContentAtOnce.h"

#include <cstring>
#include <optional>
#include <string>

using PdfFixture::rawStream;
using PdfFixture::writeRaw;

namespace {

// Room asked for behind the decoded bytes. atOnce() writes all of it, so an allocation without
// that room shows up under a memory checker.
constexpr size_t kSlack = 16;

// Returns the first page's /Contents, either a stream reference or an array of them. Both MuPDF
// lookups return borrowed references, so nobody drops the result, and it may be used only while
// the document is open.
pdf_obj *pageContents(const pdflib::Document &doc)
{
    const pdflib::Document::Impl &impl = doc.impl();
    pdf_obj *contents = nullptr;
    pdflib::detail::mu(impl.ctx(), [&] {
        contents = pdf_dict_get(impl.ctx(), pdf_lookup_page_obj(impl.ctx(), impl.doc, 0), PDF_NAME(Contents));
    });
    return contents;
}

// What MuPDF's own decoding reads from the page's content.
std::string mupdfBytes(const pdflib::Document &doc)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_obj *contents = pageContents(doc);
    fz_buffer *buf = nullptr;
    pdflib::detail::mu(ctx, [&] {
        fz_stream *stm = pdf_open_contents_stream(ctx, doc.impl().doc, contents);
        // The stream is dropped whether or not the reading fails, and the error is then rethrown
        // out of the lambda. Without fz_always a failed read would leak the stream.
        fz_try(ctx) { buf = fz_read_all(ctx, stm, 0); }
        fz_always(ctx) { fz_drop_stream(ctx, stm); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    unsigned char *data = nullptr;
    // The pointer leads into the buffer's own storage, so the bytes are copied into the string
    // before the buffer is dropped.
    const size_t n = fz_buffer_storage(ctx, buf, &data);
    std::string bytes(reinterpret_cast<const char *>(data), n);
    fz_drop_buffer(ctx, buf);
    return bytes;
}

// Gives the decoded bytes without the slack, or nothing when decodeContentAtOnce declines the
// content, which is an expected answer here and no error.
std::optional<std::string> atOnce(const pdflib::Document &doc, size_t maxSize)
{
    std::optional<pdflib::detail::DecodedContent> d =
        pdflib::detail::decodeContentAtOnce(doc.impl().ctx(), pageContents(doc), kSlack, maxSize);
    if (!d)
        return std::nullopt;
    std::memset(d->bytes.get() + d->size, '/', kSlack);  // the slack is there to be written
    return std::string(reinterpret_cast<const char *>(d->bytes.get()), d->size);
}

// Builds the objects of a one-page file in order. The first three are catalog, page tree and page,
// so the given parts start at object 4, and `contents` must refer to them as "4 0 R", "5 0 R" and
// so on.
std::vector<std::string> onePage(const std::string &contents, const std::vector<std::string> &parts)
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + contents + " >>",
    };
    objects.insert(objects.end(), parts.begin(), parts.end());
    return objects;
}

}  // namespace

class ContentAtOnce : public FixtureDirTest {};

TEST_F(ContentAtOnce, PlainStreamsAsMuPDFReadsThemOthersLeftToIt)
{
    const std::string text = "q 1 0 0 rg 0 0 10 10 re f Q % a note\n/OC /a BDC EMC";
    const std::string z = deflated(text);
    // The last byte belongs to the checksum that ends the deflated data. Flipping one bit of it
    // leaves the compressed data itself intact.
    std::string wrongSum = z;
    wrongSum.back() = char(wrongSum.back() ^ 1);
    // Each case gives the page's /Contents, the objects from number 4 on, and whether the content
    // must be decoded at once. Where that is false, the only right answer is to decline, even if
    // MuPDF could read the stream.
    const struct {
        const char *name;
        std::string contents;
        std::vector<std::string> parts;
        bool atOnce;
    } cases[] = {
        {"deflated", "4 0 R", {rawStream(z, "/Filter /FlateDecode")}, true},
        {"deflated, the filter in an array", "4 0 R", {rawStream(z, "/Filter [/FlateDecode]")}, true},
        {"unfiltered", "4 0 R", {rawStream(text)}, true},
        {"empty", "4 0 R", {rawStream("")}, true},
        {"deflated, then a line end", "4 0 R", {rawStream(z + "\r\n", "/Filter /FlateDecode")}, true},
        {"parts joined: a comment at the end of one runs on into the next",
         "[4 0 R 5 0 R 6 0 R]",
         {rawStream(deflated("0 0 m % to the end"), "/Filter /FlateDecode"), rawStream("/OC /a BDC EMC\n1 1 l"),
          rawStream(z, "/Filter /FlateDecode")},
         true},
        {"filter parameters", "4 0 R", {rawStream(z, "/Filter /FlateDecode /DecodeParms << /Predictor 1 >>")}, false},
        {"another filter", "4 0 R", {rawStream("3020302030206d>", "/Filter /ASCIIHexDecode")}, false},
        {"two filters", "4 0 R", {rawStream(z, "/Filter [/FlateDecode /FlateDecode]")}, false},
        {"a wrong checksum", "4 0 R", {rawStream(wrongSum, "/Filter /FlateDecode")}, false},
        {"cut short", "4 0 R", {rawStream(z.substr(0, z.size() - 8), "/Filter /FlateDecode")}, false},
        {"more after the stream", "4 0 R", {rawStream(z + "xyz", "/Filter /FlateDecode")}, false},
        {"a part that is no stream", "[4 0 R 5 0 R]", {rawStream(text), "<< /Length 0 >>"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(path("page.pdf"), onePage(c.contents, c.parts));
        const pdflib::Document doc = pdflib::Document::open(path("page.pdf").toStdString());
        // One megabyte is far above the size of any content in the table, so a refusal comes from
        // the form of the stream and not from the limit.
        const std::optional<std::string> bytes = atOnce(doc, 1 << 20);
        EXPECT_EQ(bytes.has_value(), c.atOnce);
        if (bytes) {
            // The expected bytes are taken from MuPDF and not written out here, so what separates
            // joined parts is also checked against it.
            EXPECT_EQ(*bytes, mupdfBytes(doc));
        }
    }
}

TEST_F(ContentAtOnce, ContentThatInflatesFarGrowsTheOutputUpToTheLimit)
{
    // About 500 times smaller deflated: the first guess of the output's size is far too small.
    std::string text;
    // 400000 lines of 6 bytes and the 14 bytes added below make 2,400,014 bytes, well under the 16
    // MB allowed in the first call.
    for (int i = 0; i < 400000; ++i)
        text += "0 0 m\n";
    text += "/OC /a BDC EMC";
    writeRaw(path("long.pdf"), onePage("4 0 R", {rawStream(deflated(text), "/Filter /FlateDecode")}));
    const pdflib::Document doc = pdflib::Document::open(path("long.pdf").toStdString());
    const std::optional<std::string> bytes = atOnce(doc, 16 << 20);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, text);
    // The limit is inclusive and counts the content alone: 2,400,013 is one byte too few and must
    // be refused, while 2,400,014 is enough although the slack comes on top.
    EXPECT_FALSE(atOnce(doc, text.size() - 1).has_value());
    EXPECT_TRUE(atOnce(doc, text.size()).has_value());
}
