/*
 * Writes small PDF fixtures into a test directory, opens them through the library wrapper and
 * compares the page boxes and rotation it reports with what was put in. Boxes must come back
 * exactly as stored, with no defaulting or reordering, while rotation is offered both raw and
 * folded to a quarter turn. Files that cannot be opened, and page numbers out of range, must end
 * in a PdfError.
 */
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;

class DocumentBoxes : public FixtureDirTest {};

TEST_F(DocumentBoxes, AbsentBoxesStayAbsentAndPresentOnesAreRaw)
{
    Page mediaOnly;
    mediaOnly.media = PdfRect(100, 992, 712, 200);
    Page all;
    all.media = PdfRect(0, 842, 595, 0);
    all.crop = PdfRect(10, 832, 585, 10);
    all.bleed = PdfRect(5, 837, 590, 5);
    all.trim = PdfRect(14, 828, 581, 14);
    Page reversed;
    reversed.media = PdfRect(612, 0, 0, 792);  // written [612 792 0 0]
    writeFixture(path("b.pdf"), {mediaOnly, all, reversed});

    const Document doc = Document::open(path("b.pdf").toStdString());
    ASSERT_EQ(doc.pageCount(), 3);
    const PdfPageBoxes b0 = doc.pageBoxes(0);
    EXPECT_EQ(b0.BBox(kBoxMedia), PdfRect(100, 992, 712, 200));
    // An absent box tests false. It must not fall back to the media box, or callers could not tell
    // a missing crop from one equal to the page.
    EXPECT_FALSE(b0.BBox(kBoxCrop));
    EXPECT_FALSE(b0.BBox(kBoxBleed));
    EXPECT_FALSE(b0.BBox(kBoxTrim));

    const PdfPageBoxes b1 = doc.pageBoxes(1);
    EXPECT_EQ(b1.BBox(kBoxCrop), PdfRect(10, 832, 585, 10));
    EXPECT_EQ(b1.BBox(kBoxBleed), PdfRect(5, 837, 590, 5));
    EXPECT_EQ(b1.BBox(kBoxTrim), PdfRect(14, 828, 581, 14));

    // The corners stay swapped, left 612 beyond right 0, so whoever needs an ordered rectangle has
    // to normalise it.
    EXPECT_EQ(doc.pageBoxes(2).BBox(kBoxMedia), PdfRect(612, 0, 0, 792));
    // Pages count from zero, so with three pages 3 is the first index past the end.
    EXPECT_THROW(doc.pageBoxes(3), PdfError);
    EXPECT_THROW(doc.pageBoxes(-1), PdfError);
}

TEST_F(DocumentBoxes, MediaCropAndRotateAreInheritedBleedAndTrimAreNot)
{
    Page p;
    p.media = PdfRect(0, 400, 300, 0);
    p.crop = PdfRect(0, 350, 300, 0);
    p.rotate = 90;
    p.inheritMediaCropRotate = true;
    p.trim = PdfRect(10, 340, 290, 10);
    Page bare;
    // Shows that the first page's inherited media box does not leak to its sibling.
    bare.omitMediaBox = true;
    writeFixture(path("i.pdf"), {p, bare});

    const Document doc = Document::open(path("i.pdf").toStdString());
    const PdfPageBoxes b = doc.pageBoxes(0);
    EXPECT_EQ(b.BBox(kBoxMedia), PdfRect(0, 400, 300, 0));
    EXPECT_EQ(b.BBox(kBoxCrop), PdfRect(0, 350, 300, 0));
    EXPECT_EQ(b.BBox(kBoxTrim), PdfRect(10, 340, 290, 10));
    EXPECT_EQ(b.Orientation(), 90);
    EXPECT_FALSE(doc.pageBoxes(1).BBox(kBoxMedia));  // no MediaBox anywhere
}

TEST_F(DocumentBoxes, RotationIsFoldedToQuarterTurns)
{
    // Folding rounds to the nearest quarter turn, halves upwards, then wraps into 0 to 270: 45
    // gives 90 but 44 gives 0, and 450 wraps to 90.
    const struct {
        std::optional<int> raw;
        int folded;
    } cases[] = {{std::nullopt, 0}, {0, 0}, {90, 90}, {180, 180}, {270, 270}, {-90, 270},
                 {360, 0},          {450, 90}, {45, 90}, {44, 0}, {-180, 180}};
    std::vector<Page> pages;
    for (const auto &c : cases) {
        Page p;
        p.rotate = c.raw;
        pages.push_back(p);
    }
    writeFixture(path("r.pdf"), pages);
    Document doc = Document::open(path("r.pdf").toStdString());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc.pageBoxes(int(i)).Orientation(), cases[i].folded);
        // The raw value keeps its sign and full turns; only an absent entry reads as 0.
        EXPECT_EQ(doc.rawRotation(int(i)), cases[i].raw.value_or(0));
    }
    // A rotation set in memory is folded like one read from a file: -270 + 360 = 90.
    doc.setRotation(0, -270);
    EXPECT_EQ(doc.pageBoxes(0).Orientation(), 90);
}

TEST_F(DocumentBoxes, BadFilesAreRefused)
{
    writeDamaged(path("damaged.pdf"));
    writeNotPdf(path("text.pdf"));
    writeEncrypted(path("locked.pdf"));
    writeEmpty(path("empty.pdf"));
    // The last name is never written, which covers a path with no file.
    for (const char *name : {"damaged.pdf", "text.pdf", "locked.pdf", "empty.pdf", "missing.pdf"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Document::open(path(name).toStdString()), PdfError);
    }
}

