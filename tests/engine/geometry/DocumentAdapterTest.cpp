// The geometry over real document wrappers, as the coordinator calls it.
#include <QTemporaryDir>

#include "engine/geometry/DocumentGeometryAdapter.h"
#include "fixtures/PdfFixtures.h"
#include "GeometryTestSupport.h"

using namespace modAlignmentGeometry;

namespace {

class DocumentAdapter : public ::testing::Test {
protected:
    // A working document holding page 1 of a one-page file, with its page map.
    std::unique_ptr<clsDynaPDFMBS> open(const char *name, const PdfFixture::Page &page, qint64 pdfNum)
    {
        const QString file = mDir.filePath(QString::fromLatin1(name));
        PdfFixture::writeFixture(file, {page});
        auto doc = std::make_unique<clsDynaPDFMBS>(4);
        doc->CreateNewPDF();
        doc->Append();
        doc->OpenImportFile(file, 0, QString());
        EXPECT_TRUE(doc->ImportPageEx(1, 1.0, 1.0));
        doc->CreatePageMap(pdfNum, doc->GetInPageCount());
        return doc;
    }

    static PdfFixture::Page page(const PdfRect &media)
    {
        PdfFixture::Page p;
        p.media = media;
        return p;
    }

    QTemporaryDir mDir;
};

} // namespace

TEST_F(DocumentAdapter, RectanglesAndTheOrientationSideEffect)
{
    auto pdf1 = open("1.pdf", page(kLetter), 1);
    auto pdf2 = open("2.pdf", page(kA4), 2);
    clsPDFRasterParams params;
    params.setAlign2Anchor(8);
    EXPECT_TRUE(sameRect(getRasterRectForPDF(1, 1, *pdf1, *pdf2, params), kLetter));
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, 1, *pdf1, *pdf2, params), LBRT(-17, 0, 595, 792)));

    // Every call turns both working pages to the record's rotations, whichever it asks for.
    params.setPDF1RotAngle(-90);
    params.setPDF2RotAngle(180);
    ASSERT_TRUE(getRasterRectForPDF(1, 1, *pdf1, *pdf2, params));
    EXPECT_EQ(pdf1->GetOrientation(), 270);
    EXPECT_EQ(pdf2->GetOrientation(), 180);
    EXPECT_EQ(getCurrentPageHeight(pdf1.get()), 612.0f);
    EXPECT_EQ(getCurrentPageWidth(pdf1.get()), 612.0f);
    EXPECT_EQ(getCurrentPageHeight(pdf2.get()), 842.0f);
    params.setPDF1RotAngle(0);
    params.setPDF2RotAngle(90);
    ASSERT_TRUE(getRasterRectForPDF(2, 1, *pdf1, *pdf2, params));
    EXPECT_EQ(pdf1->GetOrientation(), 0);
    EXPECT_EQ(pdf2->GetOrientation(), 90);
}

// As the rendering cycle does: each result is stored as the document's custom
// rectangle, so with code 5 document 2 lines up to document 1's fresh rectangle.
TEST_F(DocumentAdapter, CustomRectangleReadsBackTheStoredResult)
{
    auto pdf1 = open("1.pdf", page(kLetter), 1);
    auto pdf2 = open("2.pdf", page(kA4), 2);
    clsPDFRasterParams params;
    params.setPdfBox2Rasterize(5);
    pdf1->setCustomRenderingBox(LBRT(100, 100, 300, 400));
    const std::optional<PdfRect> r1 = getRasterRectForPDF(1, 1, *pdf1, *pdf2, params);
    EXPECT_TRUE(sameRect(r1, LBRT(100, 100, 300, 400)));
    pdf1->setCustomRenderingBox(r1);
    const std::optional<PdfRect> r2 = getRasterRectForPDF(2, 1, *pdf1, *pdf2, params);
    EXPECT_TRUE(sameRect(r2, LBRT(100, 150, 300, 450)));
}

TEST_F(DocumentAdapter, SplitStatusComesFromThePageMap)
{
    auto pdf1 = open("1.pdf", page(kLetter), 1);
    auto pdf2 = open("2.pdf", page(LBRT(0, 0, 1224, 792)), 2);
    pdf2->getPageMap()->getVirtualPage(1)->setSideOfSpread(clsVirtualPage::kRightHalf);
    const clsPDFRasterParams params;
    EXPECT_TRUE(sameRect(getRasterRectForPDF(2, 1, *pdf1, *pdf2, params), LBRT(612, 0, 1224, 792)));
    // No virtual page for that number, or none at all: no rectangle, no exception.
    LogCollector log;
    EXPECT_FALSE(getRasterRectForPDF(2, 2, *pdf1, *pdf2, params));
    EXPECT_FALSE(getRasterRectForPDF(1, 0, *pdf1, *pdf2, params));
    EXPECT_TRUE(log.contains("no virtual page"));
    pdf1->setPageMap(nullptr);
    EXPECT_FALSE(getRasterRectForPDF(2, 1, *pdf1, *pdf2, params));
}

TEST_F(DocumentAdapter, BoxFlagsAndSizesWithoutDocuments)
{
    PdfFixture::Page withBoxes = page(kLetter);
    withBoxes.trim = LBRT(9, 9, 603, 783);
    withBoxes.crop = kLetter;
    auto pdf1 = open("1.pdf", withBoxes, 1);
    const BoxFlags f = getBoxBoolsForOnePDF(pdf1.get());
    EXPECT_EQ(f, (BoxFlags{true, false, false, true, false, true}));
    EXPECT_EQ(getBoxBoolsForBothPDFs(pdf1.get(), nullptr), BoxFlags{});
    EXPECT_EQ(getBoxBoolsForOnePDF(nullptr), BoxFlags{});
    EXPECT_EQ(getCurrentPageHeight(nullptr), 0.0f);
    EXPECT_EQ(getCurrentPageWidth(nullptr), 0.0f);
    EXPECT_FALSE(getCurrentPageMediaRect(nullptr));
    EXPECT_EQ(getCurrentPageMediaRect(pdf1.get()), kLetter);
    // A document whose working page is gone counts as one without a page.
    pdf1->DeletePage(1);
    EXPECT_EQ(getBoxBoolsForOnePDF(pdf1.get()), BoxFlags{});
    EXPECT_EQ(getCurrentPageHeight(pdf1.get()), 0.0f);
}
