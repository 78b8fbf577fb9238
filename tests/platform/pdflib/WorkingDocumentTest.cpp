#include "PdfTestUtil.h"

#include <cmath>

#include "fixtures/MainThreadFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;
using pdflib::RenderRequest;

class WorkingDocument : public FixtureDirTest {
protected:
    // One page with a rectangle in a layer of its own and one outside any layer.
    void writeSource(const char *name, const std::string &layer, uint32_t colour)
    {
        PdfFixture::Pdf d;
        d.layers.push_back({layer, true});
        d.layers.push_back({layer + " unused", false});
        Page p;
        p.media = PdfRect(0, 200, 200, 0);
        p.rects.push_back(Rect(PdfRect(20, 180, 100, 100), colour, layer));
        p.rects.push_back(Rect(PdfRect(120, 80, 180, 20), 0x000000));
        pdflib::AnnotationSpec a;
        a.subtype = "Square";
        a.rect = PdfRect(10, 50, 50, 10);
        a.color = 0x00FF00;
        p.annotations.push_back(a);
        a.subtype = "Popup";
        p.annotations.push_back(a);
        d.pages = {p, p};
        writeFixture(path(name), d);
    }
    static QImage render(const Document &doc, int page)
    {
        RenderRequest r;
        r.clip = PdfRect(0, 200, 200, 0);
        return doc.renderRegion(page, r);
    }
};

TEST_F(WorkingDocument, LayersOfTwoSourcesStillToggleTheirOwnContent)
{
    writeSource("a.pdf", "Red", 0xFF0000);
    writeSource("b.pdf", "Blue", 0x0000FF);
    const Document a = Document::open(path("a.pdf").toStdString());
    const Document b = Document::open(path("b.pdf").toStdString());

    Document work = Document::create();
    work.importPage(a, 0);
    ASSERT_EQ(work.layerCount(), 2);  // the library reads its layer list here
    EXPECT_EQ(work.layerName(0), "Red");
    work.setLayerVisible(1, true);
    work.importPage(b, 1);
    work.importPage(a, 1);  // a second page from the first source shares its groups
    ASSERT_EQ(work.pageCount(), 3);
    ASSERT_EQ(work.layerCount(), 4);
    EXPECT_EQ(work.layerName(2), "Blue");
    EXPECT_TRUE(work.layerVisible(1));   // kept across the re-read of the layer list
    EXPECT_FALSE(work.layerVisible(3));  // the new source's own default

    EXPECT_GT(countPixels(render(work, 0), isRed), 1000);
    EXPECT_GT(countPixels(render(work, 1), isBlue), 1000);
    work.setLayerVisible(0, false);
    EXPECT_EQ(countPixels(render(work, 0), isRed), 0);
    EXPECT_EQ(countPixels(render(work, 2), isRed), 0);
    EXPECT_GT(countPixels(render(work, 1), isBlue), 1000);
    EXPECT_GT(countPixels(render(work, 0), isDark), 1000);  // content outside layers stays
    work.setLayerVisible(2, false);
    EXPECT_EQ(countPixels(render(work, 1), isBlue), 0);
    work.setLayerVisible(0, true);
    EXPECT_GT(countPixels(render(work, 0), isRed), 1000);

    EXPECT_TRUE(work.layerHasContent(0));
    EXPECT_FALSE(work.layerHasContent(1));
    EXPECT_TRUE(work.layerHasContent(2));
    EXPECT_FALSE(work.layerHasContent(4));
    EXPECT_EQ(work.layerName(4), "");
    EXPECT_FALSE(work.layerVisible(-1));
    work.setLayerVisible(7, false);  // out of range: nothing happens
}

TEST_F(WorkingDocument, ImportDeleteAndCopiedAnnotations)
{
    writeSource("a.pdf", "Red", 0xFF0000);
    const Document a = Document::open(path("a.pdf").toStdString());
    Document work = Document::create();
    work.addBlankPage(PdfRect(0, 842, 595, 0));
    work.importPage(a, 0, 0);
    ASSERT_EQ(work.pageCount(), 2);
    EXPECT_EQ(work.pageBoxes(0).BBox(kBoxMedia), PdfRect(0, 200, 200, 0));
    EXPECT_EQ(work.pageBoxes(1).BBox(kBoxMedia), PdfRect(0, 842, 595, 0));
    work.deletePage(1);
    ASSERT_EQ(work.pageCount(), 1);

    const auto annots = work.annotations(0);
    ASSERT_EQ(annots.size(), 2u);
    EXPECT_EQ(annots[1].subtype, "Popup");
    EXPECT_EQ(annots[0].subtype, "Square");
    EXPECT_EQ(annots[0].rect, PdfRect(10, 50, 50, 10));
    EXPECT_EQ(annots[0].color, 0x00FF00u);
    EXPECT_FALSE(annots[0].interiorColor);
    EXPECT_GT(annots[0].handle, 0);

    EXPECT_THROW(work.importPage(a, 2), PdfError);
    EXPECT_THROW(work.importPage(work, 0), PdfError);
    EXPECT_THROW(work.deletePage(3), PdfError);
}

// A page brought in by its frame and annotations has the page's boxes, its annotations
// and its file's layers, draws nothing, and takes as many objects whatever it draws with.
TEST_F(WorkingDocument, APageBroughtInByItsFrameAndAnnotationsLeavesWhatItDrawsWithBehind)
{
    writeSource("a.pdf", "Red", 0xFF0000);
    const Document a = Document::open(path("a.pdf").toStdString());
    Document work = Document::create();
    work.importPageFrameAndAnnotations(a, 0);
    ASSERT_EQ(work.pageCount(), 1);
    EXPECT_EQ(work.pageBoxes(0).boxes, a.pageBoxes(0).boxes);
    const auto annots = work.annotations(0);
    ASSERT_EQ(annots.size(), 2u);
    EXPECT_EQ(annots[0].subtype, "Square");
    EXPECT_EQ(annots[0].rect, PdfRect(10, 50, 50, 10));
    ASSERT_EQ(work.layerCount(), 2);
    EXPECT_EQ(work.layerName(0), "Red");
    const QImage drawn = render(work, 0);
    EXPECT_EQ(countPixels(drawn, [](QRgb c) { return (c & 0xFFFFFF) != 0xFFFFFF; }), 0);

    std::vector<int> copied;
    for (const int fonts : {1, 2000}) {
        const QString file = dir.filePath(QStringLiteral("fonts%1.pdf").arg(fonts));
        ASSERT_TRUE(writeType3FontsPage(file, fonts));
        const Document source = Document::open(file.toStdString());
        Document into = Document::create();
        const int before = into.objectCount();
        into.importPageFrameAndAnnotations(source, 0);
        copied.push_back(into.objectCount() - before);
    }
    EXPECT_EQ(copied[1], copied[0]);
}

TEST_F(WorkingDocument, ObjectsStayOnTheirThread)
{
    writeSource("a.pdf", "Red", 0xFF0000);
    const Document a = Document::open(path("a.pdf").toStdString());
    bool refused = false;
    std::thread t([&] {
        try {
            a.pageCount();
        } catch (const PdfError &) {
            refused = true;
        }
    });
    t.join();
    EXPECT_TRUE(refused);
}

// Frames of a flat page tree of many pages are imported from a page index kept
// while the tree is unchanged; every frame is the page asked for, in any order, and
// after the source's pages are added or removed the index follows.
TEST_F(WorkingDocument, FramesOfAFlatTreeAreThePagesAskedForAlsoAfterTheTreeChanges)
{
    constexpr int kPages = 120;
    PdfFixture::Pdf d;
    for (int i = 0; i < kPages; ++i) {
        Page p;
        p.media = PdfRect(0, 300, 100 + i, 0);  // the width names the page
        d.pages.push_back(p);
    }
    writeFixture(path("flat.pdf"), d);
    Document source = Document::open(path("flat.pdf").toStdString());
    ASSERT_EQ(source.pageCount(), kPages);
    auto widthOf = [](const Document &doc, int index) {
        const std::optional<PdfRect> m = doc.pageBoxes(index).BBox(kBoxMedia);
        return m ? int(std::lround(std::abs(m->Right - m->Left))) : -1;
    };
    Document work = Document::create();
    for (int k = 0; k < kPages; ++k) {
        const int i = (k * 37) % kPages;  // every page once, out of order
        work.importPageFrame(source, i);
        ASSERT_EQ(widthOf(work, work.pageCount() - 1), 100 + i) << "page " << i;
    }
    source.deletePage(0);
    source.addBlankPage(PdfRect(0, 300, 999, 0), 0, 5);
    work.importPageFrame(source, 0);
    EXPECT_EQ(widthOf(work, work.pageCount() - 1), 101);
    work.importPageFrame(source, 5);
    EXPECT_EQ(widthOf(work, work.pageCount() - 1), 999);
    work.importPageFrame(source, kPages - 1);
    EXPECT_EQ(widthOf(work, work.pageCount() - 1), 100 + kPages - 1);
}

// One working page refitted in turn to pages of other boxes and turns has each
// page's frame as a frame imported anew would, nothing of the page before (a box
// or a /Rotate the next page lacks); a page that draws, or one whose source no
// page was imported from, is left as it was.
TEST_F(WorkingDocument, ARefittedFrameIsTheFrameOfThePageAskedFor)
{
    PdfFixture::Pdf d;
    Page turned;
    turned.media = PdfRect(0, 400, 300, 0);
    turned.crop = PdfRect(10, 390, 290, 10);
    turned.trim = PdfRect(20, 380, 280, 20);
    turned.rotate = 90;
    Page plain;
    plain.media = PdfRect(0, 500, 200, 0);
    Page inherited = turned;
    inherited.rotate = 270;
    inherited.inheritMediaCropRotate = true;
    d.pages = {turned, plain, inherited, plain};
    writeFixture(path("frames.pdf"), d);
    Document source = Document::open(path("frames.pdf").toStdString());
    const auto same = [](const PdfPageBoxes &a, const PdfPageBoxes &b) {
        return a.boxes == b.boxes && a.orientation == b.orientation;
    };

    Document work = Document::create();
    work.importPageFrame(source, 0);
    for (const int i : {1, 0, 2, 3, 2}) {
        Document fresh = Document::create();
        fresh.importPageFrame(source, i);
        ASSERT_TRUE(work.refitPageFrame(0, source, i)) << "page " << i;
        EXPECT_TRUE(same(work.pageBoxes(0), fresh.pageBoxes(0))) << "page " << i;
        EXPECT_EQ(work.pageCount(), 1);
    }

    Document drawn = Document::create();
    drawn.addBlankPage(PdfRect(0, 100, 100, 0));
    drawn.importPageFrame(source, 1);
    EXPECT_FALSE(drawn.refitPageFrame(0, source, 0));
    EXPECT_EQ(drawn.pageBoxes(0).BBox(kBoxMedia), PdfRect(0, 100, 100, 0));
    Document other = Document::open(path("frames.pdf").toStdString());
    EXPECT_FALSE(work.refitPageFrame(0, other, 1));
    Document last = Document::create();
    last.importPageFrame(source, 2);
    EXPECT_TRUE(same(work.pageBoxes(0), last.pageBoxes(0)));
}
