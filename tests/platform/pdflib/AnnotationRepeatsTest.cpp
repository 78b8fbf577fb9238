// A page whose annotations list names the same annotations again and again (a million
// entries) or holds more of them than a page is read for: each annotation is read and
// imported once, the list read no further than kMaxPageAnnotations entries, in moments.
#include "PdfTestUtil.h"
#include "Patience.h"
#include "Watchdog.h"

#include "fixtures/RepeatedAnnotationFixture.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/PdfDocument.h"

#include <chrono>

using namespace PdfFixture;
using pdflib::Document;

namespace {

// Entries of the working page's /Annots.
int listedIn(const Document &doc, int index)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    int n = 0;
    pdflib::detail::mu(ctx, [&] { n = pdf_array_len(ctx, pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, pdf, index), PDF_NAME(Annots))); });
    return n;
}

class AnnotationRepeats : public FixtureDirTest {};

}  // namespace

TEST_F(AnnotationRepeats, OneAnnotationListedAMillionTimesIsReadOnce)
{
    ASSERT_TRUE(writeRepeatedAnnotations(path("million.pdf"), 1, 1000000));
    const testsupport::Watchdog dog("the read and import of a million entries", testsupport::kHangGuard);
    const Document src = Document::open(path("million.pdf").toStdString());
    Document work = Document::create();
    const int before = work.objectCount();
    work.importPage(src, 0);
    // One copy of the one annotation, named again where the list names it again.
    EXPECT_LE(work.objectCount() - before, 20);
    EXPECT_EQ(listedIn(work, 0), pdflib::kMaxPageAnnotations);
    for (const Document *doc : {&src, static_cast<const Document *>(&work)}) {
        SCOPED_TRACE(doc == &src ? "source" : "working document");
        const auto a = doc->annotations(0);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].subtype, "Square");
        EXPECT_EQ(a[0].contents, "note 1");
        EXPECT_EQ(a[0].place, 0);
    }
    pdflib::RenderRequest whole;
    whole.clip = PdfRect(0, 792, 612, 0);
    whole.scale = 0.25;
    whole.annotations = true;
    const QImage drawn = work.renderRegion(0, whole);
    EXPECT_GT(countPixels(drawn, isBlue), 0);
    EXPECT_GT(countPixels(drawn, isRed), 0);
}

TEST_F(AnnotationRepeats, AnnotationsListedInTurnAndPastTheLimit)
{
    // Three annotations listed in turn: each read once, at its first place.
    ASSERT_TRUE(writeRepeatedAnnotations(path("turns.pdf"), 3, 50));
    const Document turns = Document::open(path("turns.pdf").toStdString());
    Document work = Document::create();
    work.importPage(turns, 0);
    EXPECT_EQ(listedIn(work, 0), 150);
    for (const Document *doc : {&turns, static_cast<const Document *>(&work)}) {
        SCOPED_TRACE(doc == &turns ? "source" : "working document");
        const auto a = doc->annotations(0);
        ASSERT_EQ(a.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a[size_t(i)].place, i);
            EXPECT_EQ(a[size_t(i)].contents, "note " + std::to_string(i + 1));
        }
    }

    // More annotations than a page is read for: the first ones, and the rest is told.
    const int many = pdflib::kMaxPageAnnotations + 5;
    ASSERT_TRUE(writeRepeatedAnnotations(path("many.pdf"), many, 1));
    Document src = Document::open(path("many.pdf").toStdString());
    std::vector<std::string> told;
    src.setMessageHandler([&](pdflib::MessageKind, const std::string &m) { told.push_back(m); });
    const auto read = src.annotations(0);
    ASSERT_EQ(read.size(), size_t(pdflib::kMaxPageAnnotations));
    EXPECT_EQ(read.back().contents, "note " + std::to_string(pdflib::kMaxPageAnnotations));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("only the first 10000 read"), std::string::npos) << told[0];
    Document manyWork = Document::create();
    manyWork.importPage(src, 0);
    EXPECT_EQ(listedIn(manyWork, 0), pdflib::kMaxPageAnnotations);
    EXPECT_EQ(manyWork.annotations(0).size(), size_t(pdflib::kMaxPageAnnotations));
}
