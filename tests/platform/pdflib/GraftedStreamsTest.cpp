// A copied stream keeps its bytes still encoded, and no more room than they take: the
// library's read starts every buffer at a kilobyte, and a page of 20,000 forms of a few
// bytes each held 20 MB in each working document.
#include "PdfTestUtil.h"

#include "GraftPair.h"
#include "fixtures/PdfFixtures.h"

namespace {

class GraftedStreams : public FixtureDirTest {};

}  // namespace

TEST_F(GraftedStreams, ACopiedStreamHoldsNoMoreThanItsBytes)
{
    constexpr int kForms = 400;
    const std::string content = "0.9 g 0 0 1 1 re f";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < kForms; ++i)
        objects.push_back(PdfFixture::rawStream(content, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]"));
    PdfFixture::writeRaw(path("forms.pdf"), objects);
    GraftPair pair(path("forms.pdf").toStdString());

    pair.copy(4, 3 + kForms);
    fz_context *ctx = pair.ctx();
    size_t held = 0;
    int streams = 0;
    pdflib::detail::mu(ctx, [&] {
        for (int num = 1, n = pdf_xref_len(ctx, pair.map.dst); num < n; ++num)
            if (const fz_buffer *buf = pdf_get_xref_entry_no_null(ctx, pair.map.dst, num)->stm_buf) {
                held += buf->cap;
                ++streams;
            }
    });
    ASSERT_EQ(streams, kForms);
    EXPECT_LE(held, size_t(kForms) * (content.size() + 16)) << "bytes held for " << kForms << " streams";

    fz_buffer *buf = nullptr;
    pdflib::detail::mu(ctx, [&] { buf = pdf_load_stream_number(ctx, pair.map.dst, pair.map.dstFromSrc.get(4)); });
    const std::string copied(reinterpret_cast<const char *>(buf->data), buf->len);
    fz_drop_buffer(ctx, buf);
    EXPECT_EQ(copied, content);
}
