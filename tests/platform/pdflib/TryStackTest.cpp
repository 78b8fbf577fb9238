// A page that nests past the library's stack of tries (transparency groups, each a form
// drawing the next, 10,000 deep) fails with that reason however it is read and however
// often, and the document keeps the page beside it: where the library ran out of tries
// inside an object's parse, it rebuilt the cross-reference with none left and the
// document lost its pages.
#include "PdfTestUtil.h"
#include "LetterPage.h"

#include "PageWorkSecondsOf.h"
#include "fixtures/HostileShapeFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

using pdflib::Document;

class TryStack : public FixtureDirTest {};

TEST_F(TryStack, APageNestedPastTheTriesIsNamedAndThePageBesideItDraws)
{
    PdfFixture::writeDeepShape(path("groups.pdf"), PdfFixture::DeepShape::NestedGroups, 1);
    const Document doc = Document::open(path("groups.pdf").toStdString());
    std::vector<std::string> failures;
    for (int round = 0; round < 2; ++round) {
        try {
            (void)doc.renderRegion(0, wholeLetterPage());
            failures.push_back("drawn");
        } catch (const pdflib::PdfError &e) {
            failures.push_back(e.what());
        }
        try {
            (void)doc.textRecords(0);
            failures.push_back("read");
        } catch (const pdflib::PdfError &e) {
            failures.push_back(e.what());
        }
    }
    for (const std::string &f : failures) {
        EXPECT_NE(f.find("page 1: it nests deeper than the library's tries hold"), std::string::npos) << f;
    }
    ASSERT_EQ(doc.pageCount(), 2);
    const QImage next = doc.renderRegion(1, wholeLetterPage());
    EXPECT_GT(countPixels(next, isBlue), 1000);
}

namespace {

// One page of forms (`group`: each a transparency group) nested `levels` deep, each
// drawing the next, the last a blue square.
void writeNestedForms(const QString &path, int levels, bool group)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
                                        " /Resources << /XObject << /F 5 0 R >> >> >>",
                                        PdfFixture::rawStream("/F Do")};
    for (int k = 0; k < levels; ++k) {
        const bool last = k == levels - 1;
        objects.push_back(PdfFixture::rawStream(
            last ? "0 0 1 rg 72 72 468 648 re f" : "/F Do",
            std::string("/Type /XObject /Subtype /Form /BBox [0 0 612 792] ") +
                (group ? "/Group << /S /Transparency /I true >> " : "") + "/Resources " +
                (last ? "<< >>" : "<< /XObject << /F " + std::to_string(6 + k) + " 0 R >> >>")));
    }
    PdfFixture::writeRaw(path, objects);
}

}  // namespace

// The layer keeps no try of its own at each level a form nests, so forms and groups are
// drawn as deep as the library alone draws them (80 here; 81 fail in the library itself).
TEST_F(TryStack, FormsAsDeepAsTheLibraryAloneDrawsThemAreDrawn)
{
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "groups" : "forms");
        const QString file = path(group ? "groups80.pdf" : "forms80.pdf");
        writeNestedForms(file, 80, group);
        const Document doc = Document::open(file.toStdString());
        EXPECT_GT(countPixels(doc.renderRegion(0, wholeLetterPage()), isBlue), 1000);
    }
}

// A page that fails inside a form leaves no note that the form is still running: the
// next page drawing the same form (same resources, same stream) on the same thread
// draws it.
TEST_F(TryStack, AFormOnAPageThatFailedInsideItIsDrawnOnTheNextPage)
{
    // Page 1 draws form F a hundred thousand times, and runs out of its (counted) time
    // inside it; page 2 draws it once.
    std::string many;
    for (int k = 0; k < 100000; ++k)
        many += "/F Do\n";
    const std::string resources = " /Resources << /XObject << /F 7 0 R >> >> >>";
    PdfFixture::writeRaw(path("shared.pdf"),
                         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R" + resources,
                          PdfFixture::rawStream(many),
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R" + resources,
                          PdfFixture::rawStream("/F Do"),
                          PdfFixture::rawStream("/G Do", "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                                                         "/Resources << /XObject << /G 8 0 R >> >>"),
                          PdfFixture::rawStream("0 0 1 rg 72 72 468 648 re f",
                                                "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << >>")});
    const PageWorkSecondsOf limit(0.05, pdflib::WorkClock::Looks);
    const Document doc = Document::open(path("shared.pdf").toStdString());
    EXPECT_THROW((void)doc.renderRegion(0, wholeLetterPage()), pdflib::PdfError);
    EXPECT_GT(countPixels(doc.renderRegion(1, wholeLetterPage()), isBlue), 1000);
}
