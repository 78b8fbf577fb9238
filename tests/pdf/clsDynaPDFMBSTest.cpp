/*
 * Checks the document wrapper on files written by the tests: page boxes, import and re-import,
 * refusal of bad files, layers, page maps and the sharing of one open file between documents. Many
 * tests start with openPage, which sets up a working document, opens a source file and imports one
 * page; source pages (GetInPageCount) and working pages (GetPageCount) are counted apart. The last
 * tests build the documents by hand to control when and on which thread the file is opened.
 */
#include "PdfWrapperTestBase.h"

#include "foundation/modDebug.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <thread>

using namespace PdfFixture;

namespace {
// Each box is inset by 10 from the one before and none touches the origin, so a mixed-up box or a
// lost offset changes the result.
const PdfRect kMedia(100, 992, 712, 200);
const PdfRect kCrop(110, 982, 702, 210);
const PdfRect kTrim(120, 972, 692, 220);
}  // namespace

class DocumentWrapper : public PdfWrapperTest {
protected:
    void SetUp() override
    {
        Page withBoxes;
        withBoxes.media = kMedia;
        withBoxes.crop = kCrop;
        withBoxes.trim = kTrim;
        withBoxes.rotate = 90;
        Page mediaOnly;
        mediaOnly.media = PdfRect(0, 400, 300, 0);
        writeFixture(path("boxes.pdf"), {withBoxes, mediaOnly});
    }
};

TEST_F(DocumentWrapper, BoxCodeTable)
{
    auto doc = openPage(path("boxes.pdf"), 1, 100);
    // Built with code 100, the document answers 4, whereas setPDFBox(100) below keeps 100.
    EXPECT_EQ(doc->getPDFBox(), 4);
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetInPageCount(), 2);
    EXPECT_EQ(doc->GetPage(1)->Orientation(), 90);
    // Codes 1 to 3 pick media, crop and trim; the other codes tried fall back to the media box.
    const struct {
        qint64 code;
        PdfRect current;
    } cases[] = {{1, kMedia}, {2, kCrop}, {3, kTrim}, {4, kMedia}, {0, kMedia}, {12, kMedia}, {100, kMedia}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        doc->setPDFBox(c.code);
        EXPECT_EQ(doc->getPDFBox(), c.code);
        EXPECT_EQ(doc->getCurrentRenderingRect(1), c.current);
        // The document has one page, yet 7 gives the same answer as page 1, so the page number
        // does not choose the page.
        EXPECT_EQ(doc->getRectForBox(7, c.code), c.current);
    }
    doc->setPDFBox(-1);
    EXPECT_EQ(doc->getPDFBox(), 100);
}

TEST_F(DocumentWrapper, CustomRenderingRectangle)
{
    auto doc = openPage(path("boxes.pdf"), 1, 5);
    EXPECT_EQ(doc->getCurrentRenderingRect(1), kMedia);  // code 5, nothing stored yet
    doc->setCustomRenderingBox(std::nullopt);
    EXPECT_EQ(doc->getPDFBox(), 5);
    const PdfRect flat(150, 300, 150, 250);  // zero width
    doc->setCustomRenderingBox(flat);
    EXPECT_EQ(doc->getCurrentRenderingRect(1), flat);
    // The two getters part on a rectangle without area: the current one returns it as stored, the
    // custom one falls back to the media box.
    EXPECT_EQ(doc->getCustomRenderingRect(1), kMedia);
    const PdfRect r(150, 300, 250, 250);
    doc->setCustomRenderingBox(r);
    doc->setPDFBox(2);
    EXPECT_EQ(doc->getCustomRenderingRect(1), r);
    EXPECT_EQ(doc->getCurrentRenderingRect(1), kCrop);

    clsDynaPDFMBS empty(5);
    // Without a page there is no box to read and both calls throw; a stored rectangle is then
    // enough for the custom lookup.
    EXPECT_THROW(empty.getRectForBox(1, 4), NilObjectException);
    EXPECT_THROW(empty.getCustomRenderingRect(1), NilObjectException);
    empty.setCustomRenderingBox(r);
    EXPECT_EQ(empty.getCustomRenderingRect(1), r);  // needs no page
    EXPECT_EQ(empty.getCurrentRenderingRect(1), r);
}

TEST_F(DocumentWrapper, ReimportReplacesThePageAndKeepsOrientationOfTheImport)
{
    auto doc = openPage(path("boxes.pdf"));
    // Later pages move down as one is deleted, so deleting page 1 repeatedly empties the document.
    while (doc->GetPageCount() > 0)
        doc->DeletePage(1);
    doc->SetOrientation(0);
    doc->Append();
    EXPECT_TRUE(doc->ImportPageEx(2, 1.0, 1.0));
    EXPECT_FALSE(doc->ImportPageEx(3, 1.0, 1.0));
    ASSERT_EQ(doc->GetPageCount(), 1);
    EXPECT_EQ(doc->GetPage(1)->BBox(kBoxMedia), PdfRect(0, 400, 300, 0));
    EXPECT_FALSE(doc->GetPage(1)->BBox(kBoxCrop));
    EXPECT_EQ(doc->getRectForBox(1, 3), PdfRect(0, 400, 300, 0));  // no trim box: media
    doc->SetOrientation(-90);
    // The angle is brought to its positive equivalent: -90 + 360 = 270.
    EXPECT_EQ(doc->GetOrientation(), 270);
    EXPECT_FALSE(doc->GetPage(2));
    EXPECT_EQ(doc->GetBBox(4), PdfRect(0, 400, 300, 0));
}

TEST_F(DocumentWrapper, BadFilesAreRefusedWithAnException)
{
    writeDamaged(path("d.pdf"));
    writeEncrypted(path("e.pdf"));
    writeEmpty(path("z.pdf"));
    // Prefixes are compared because the detail after the bracket is not fixed here. A missing file
    // gives the same reason as a damaged one.
    const struct {
        const char *name;
        const char *reasonStart;
    } cases[] = {{"d.pdf", "The file cannot be read or is damaged beyond repair ("},
                 {"e.pdf", "The document is protected by a password."},
                 {"z.pdf", "The document has no pages."},
                 {"none.pdf", "The file cannot be read or is damaged beyond repair ("}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clsDynaPDFMBS doc(4);
        doc.CreateNewPDF();
        try {
            doc.OpenImportFile(path(c.name));
            ADD_FAILURE() << "opened";
        } catch (const pdflib::PdfError &e) {
            // The caller can tell the user why, not only the debug log.
            EXPECT_TRUE(clsDynaPDFMBS::refusalReason(e).startsWith(c.reasonStart)) << clsDynaPDFMBS::refusalReason(e).toStdString();
        }
        EXPECT_EQ(doc.GetInPageCount(), 0);
    }
    // An exception that is not a PdfError yields an empty reason.
    EXPECT_EQ(clsDynaPDFMBS::refusalReason(std::runtime_error("other")), "");
}

TEST_F(DocumentWrapper, PagesADamagedTreeLostAreToldApartAndTheOthersImport)
{
    // The tree lists four pages, two of them past the file's table; the one annotation
    // of page 1 has an appearance that is not in the file.
    writeRaw(path("t.pdf"),
             {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R 98 0 R 99 0 R] /Count 4 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Annots [6 0 R] >>",
              rawStream("0 0 1 rg 10 10 50 50 re f"),
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
              "<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] /AP << /N 77 0 R >> >>"});
    auto doc = openPage(path("t.pdf"));
    EXPECT_EQ(doc->GetPageCount(), 1);  // no grafted page left behind beside the import
    EXPECT_EQ(doc->GetPageAnnotCount(), 1);
    // The count comes from the tree and includes the two lost pages, objects 98 and 99. Page 5 is
    // merely out of range, so it is unreadable but not in the list.
    EXPECT_EQ(doc->GetInPageCount(), 4);
    EXPECT_TRUE(doc->IsInPageReadable(2));
    EXPECT_FALSE(doc->IsInPageReadable(3));
    EXPECT_FALSE(doc->IsInPageReadable(5));
    EXPECT_EQ(doc->unreadableInPages(), (std::vector<qint64>{3, 4}));
    doc->DeletePage(1);
    doc->Append();
    EXPECT_FALSE(doc->ImportPageEx(4, 1.0, 1.0));
    // The failed import keeps the appended page, which the next import then fills.
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_TRUE(doc->ImportPageEx(2, 1.0, 1.0));
    EXPECT_EQ(doc->GetPage(1)->BBox(kBoxMedia), PdfRect(0, 200, 200, 0));
}

TEST_F(DocumentWrapper, IdentityAndPageMap)
{
    clsDynaPDFMBS a(4), b(4);
    EXPECT_EQ(a.getGUID().size(), 32);
    EXPECT_NE(a.getGUID(), b.getGUID());
    EXPECT_FALSE(a.getPageMap());
    a.CreatePageMap(1, 3);
    ASSERT_TRUE(a.getPageMap());
    EXPECT_EQ(a.getPageMap()->getMappedPageCount(), 3);
    EXPECT_EQ(a.getPageMap(), a.getPageMap());  // the held object itself
    clsDynaPDFMBS noMap(4);
    // A source without a map throws, while a null source is accepted and leaves b without one.
    EXPECT_THROW(b.copyPageMapFrom(&noMap), NilObjectException);
    b.copyPageMapFrom(nullptr);
    EXPECT_FALSE(b.getPageMap());
    b.copyPageMapFrom(&a);
    ASSERT_TRUE(b.getPageMap());
    // b owns a copy, so giving a a new map of 1 to 5 leaves b at 3 pages.
    EXPECT_NE(b.getPageMap(), a.getPageMap());
    a.CreatePageMap(1, 5);
    EXPECT_EQ(b.getPageMap()->getMappedPageCount(), 3);
    b.setPageMap(nullptr);
    EXPECT_FALSE(b.getPageMap());
}

TEST_F(DocumentWrapper, ErrorEventAnswersZeroAndLogsOnlyInDebugMode)
{
    struct Receiver : ifDebugReceiver {
        QStringList lines;
        void handleMessage(const QString &m) override { lines << m; }
    } receiver;
    modDebug::subscribe(&receiver);
    const bool was = modDebug::gDebuggingON;
    clsDynaPDFMBS doc(4);
    modDebug::gDebuggingON = false;
    EXPECT_EQ(doc.Error(7, "boom", 1), 0);
    EXPECT_TRUE(receiver.lines.isEmpty());
    modDebug::gDebuggingON = true;
    EXPECT_EQ(doc.Error(7, "boom", 1), 0);
    // The flag and the subscription are global, so both are put back before the ASSERT below. On
    // failure that returns from the test, which would leave modDebug holding a pointer to a
    // destroyed receiver.
    modDebug::gDebuggingON = was;
    modDebug::unSubscribe(&receiver);
    ASSERT_EQ(receiver.lines.size(), 1);
    EXPECT_TRUE(receiver.lines[0].endsWith("clsDynaPDFMBS.Error: 7: boom"));
}

class Layers : public PdfWrapperTest {
protected:
    // Writes count layers named L0, L1 and so on, the even ones visible at first. The first used
    // of them get one rectangle 15 wide, at steps of 20; the rest stay empty.
    void writeLayered(const char *name, int count, int used)
    {
        Pdf d;
        Page p;
        p.media = PdfRect(0, 200, 200, 0);
        for (int i = 0; i < count; ++i) {
            d.layers.push_back({"L" + std::to_string(i), i % 2 == 0});
            if (i < used)
                p.rects.push_back(Rect(PdfRect(10.0 + 20 * i, 100, 25.0 + 20 * i, 10), 0xFF0000, "L" + std::to_string(i)));
        }
        d.pages = {p};
        writeFixture(path(name), d);
    }
};

TEST_F(Layers, QueriesByIndex)
{
    writeLayered("l.pdf", 3, 2);
    auto doc = openPage(path("l.pdf"));
    ASSERT_EQ(doc->GetOCGCount(), 3);
    EXPECT_EQ(doc->getLayerName(1), "L1");
    // Content is judged apart from visibility: L1 is hidden at first but has a rectangle.
    EXPECT_TRUE(doc->getLayerNotEmpty(1));
    EXPECT_FALSE(doc->getLayerNotEmpty(2));  // hidden by default, no content
    EXPECT_TRUE(doc->getLayerVisibility(0));
    EXPECT_FALSE(doc->getLayerVisibility(1));
    // -1 and 3 lie just outside the valid indices 0 to 2; the queries give empty answers and the
    // setter must not throw.
    for (qint64 bad : {qint64(-1), qint64(3)}) {
        EXPECT_EQ(doc->getLayerName(bad), "");
        EXPECT_FALSE(doc->getLayerNotEmpty(bad));
        EXPECT_FALSE(doc->getLayerVisibility(bad));
        doc->setLayerVisibility(bad, true);
    }
    doc->setLayerVisibility(1, true);
    EXPECT_TRUE(doc->getLayerVisibility(1));
    doc->setLayerVisibility(2, true);
    EXPECT_FALSE(doc->getLayerNotEmpty(2));  // visible, still empty
}

TEST_F(Layers, TakingOverVisibilitiesMatchesByIndex)
{
    writeLayered("three.pdf", 3, 3);
    writeLayered("two.pdf", 2, 2);
    auto three = openPage(path("three.pdf"));
    auto two = openPage(path("two.pdf"));
    three->setLayerVisibility(0, false);
    three->setLayerVisibility(1, true);
    // Layer 2 of the source has no partner here and is skipped.
    two->setAllLayerVisibilitiesFromOtherObj(three.get());
    EXPECT_FALSE(two->getLayerVisibility(0));
    EXPECT_TRUE(two->getLayerVisibility(1));
    clsDynaPDFMBS none(4);
    // A source without layers changes nothing, as the last line confirms; a null source throws.
    EXPECT_NO_THROW(two->setAllLayerVisibilitiesFromOtherObj(&none));
    EXPECT_THROW(two->setAllLayerVisibilitiesFromOtherObj(nullptr), NilObjectException);
    EXPECT_EQ(two->layerVisibilities(), (std::vector<bool>{false, true}));
}

// The working documents of one version of a file (the viewer's and the check's, or
// both sides of a file checked against itself) read it through one open; a version
// written since is opened on its own, and the older one still imports its pages.
TEST_F(DocumentWrapper, OneVersionOfAFileIsOpenedOnceForEveryWorkingDocument)
{
    clsDynaPDFMBS first(4), second(4), other(4);
    first.OpenImportFile(path("boxes.pdf"));
    second.OpenImportFile(path("boxes.pdf"));
    EXPECT_TRUE(first.sharesImportWith(second));
    Page one;
    one.media = PdfRect(0, 300, 300, 0);
    // Writing to the same path makes a new version, which other must open afresh instead of
    // joining the older read.
    writeFixture(path("boxes.pdf"), {one});
    other.OpenImportFile(path("boxes.pdf"));
    EXPECT_FALSE(other.sharesImportWith(first));
    EXPECT_EQ(other.GetInPageCount(), 1);
    second.CloseImportFile();
    EXPECT_FALSE(second.sharesImportWith(first));
    EXPECT_EQ(first.GetInPageCount(), 2);
    // Page 2 exists only in the older version, so this import shows that first still reads it
    // after the rewrite and after second closed.
    first.CreateNewPDF();
    first.Append();
    EXPECT_TRUE(first.ImportPageEx(2, 1, 1));
}

// A long open reads its file on a thread of its own and hands the read over; a second
// working document of the same file made here shares that read and imports its pages on
// the read's context.
TEST_F(DocumentWrapper, AWorkingDocumentSharingAReadHandedOverImportsItsPages)
{
    const QString file = path("boxes.pdf");
    std::shared_ptr<clsDynaPDFMBS> first;
    std::thread([&] {
        first = std::make_shared<clsDynaPDFMBS>(1);
        first->CreateNewPDF();
        first->Append();
        first->OpenImportFile(file);
        // This runs on the reading thread, after the open and before the thread ends; the join
        // keeps the test's own thread away from first until then.
        pdflib::handOverThreadDocuments();
    }).join();
    // After this call the read counts as open on this thread, which the next line checks before
    // second relies on it.
    first->ShareImportHere();
    ASSERT_TRUE(clsDynaPDFMBS::IsImportOpenHere(file));

    auto second = std::make_shared<clsDynaPDFMBS>(1);
    second->CreateNewPDF();
    second->Append();
    second->OpenImportFile(file);
    EXPECT_TRUE(second->sharesImportWith(*first));
    for (const auto &doc : {first, second}) {
        ASSERT_TRUE(doc->ImportPageEx(2, 1.0, 1.0));
        EXPECT_EQ(doc->GetPageCount(), 1);
        EXPECT_EQ(doc->getRectForBox(1, 1), PdfRect(0, 400, 300, 0));
    }
}
