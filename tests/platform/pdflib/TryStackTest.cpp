// A page that nests past the library's stack of tries (transparency groups, each a form
// drawing the next, 10,000 deep) fails with that reason however it is read and however
// often, and the document keeps the page beside it: where the library ran out of tries
// inside an object's parse, it rebuilt the cross-reference with none left and the
// document lost its pages.
#include "PdfTestUtil.h"
#include "LetterPage.h"

#include "fixtures/HostileShapeFixtures.h"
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
