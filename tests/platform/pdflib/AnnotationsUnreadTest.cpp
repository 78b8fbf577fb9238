// A page drawn or read for its content leaves its annotations unread. The library's page
// load reads each entry of /Annots into an annotation of its own and makes an appearance
// for each that has none, in every context that loads the page, and the document keeps
// what it read: thousands of replies cost each context megabytes the content never uses.
// A drawing that wants the annotations still has them, also from a page object the
// library hands over from a load for the content.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderInto.h"

using namespace PdfFixture;

namespace {

constexpr int kAnnotations = 2000;

// A blue square of content and kAnnotations red squares (annotations without an
// appearance of their own) along the page's foot.
void writeAnnotatedPage(const QString &path)
{
    std::string annots;
    for (int i = 0; i < kAnnotations; ++i)
        annots += std::to_string(5 + i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [" + annots + "] >>",
        rawStream("0 0 1 rg 300 300 200 200 re f\n"),
    };
    for (int i = 0; i < kAnnotations; ++i)
        objects.push_back("<< /Type /Annot /Subtype /Square /Rect [40 40 240 240] /C [1 0 0] /BS << /W 20 >> "
                          "/Contents (reply " + std::to_string(i) + ") >>");
    writeRaw(path, objects);
}

pdflib::RenderRequest wholePage(bool annotations)
{
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 0.25;
    r.annotations = annotations;
    return r;
}

class AnnotationsUnread : public FixtureDirTest {};

}  // namespace

TEST_F(AnnotationsUnread, TheContentsDrawingAndTextKeepNoneOfTheAnnotations)
{
    writeAnnotatedPage(path("replies.pdf"));
    const pdflib::Document doc = pdflib::Document::open(path("replies.pdf").toStdString());
    const int64_t before = pdflib::threadDocumentsKept();
    const QImage content = doc.renderRegion(0, wholePage(false));
    EXPECT_GT(countPixels(content, isBlue), 0);
    EXPECT_EQ(countPixels(content, isRed), 0);
    EXPECT_TRUE(doc.textRecords(0).empty());
    // Read, the annotations and their appearances leave about a kilobyte each.
    EXPECT_LT(pdflib::threadDocumentsKept() - before, 200 << 10);
}

TEST_F(AnnotationsUnread, ADrawingOfTheAnnotationsHasThemBesideAContentDrawing)
{
    writeAnnotatedPage(path("replies.pdf"));
    const pdflib::Document doc = pdflib::Document::open(path("replies.pdf").toStdString());
    // The content drawing's page stays open, and the library hands it to the next load.
    const pdflib::RegionDrawing content(doc, 0, wholePage(false));
    const QImage whole = doc.renderRegion(0, wholePage(true));
    EXPECT_GT(countPixels(whole, isBlue), 0);
    EXPECT_GT(countPixels(whole, isRed), 0);
}
