// Files as they come from the world: references that lead nowhere, odd boxes,
// annotations that reach the whole file. Each page the library can draw must import.
#include "PdfTestUtil.h"

#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"

#include <functional>

using namespace PdfFixture;
using pdflib::Document;

namespace {

std::string letter() { return "/MediaBox [0 0 612 792]"; }

pdflib::RenderRequest wholePage(const PdfRect &media)
{
    pdflib::RenderRequest r;
    r.clip = media;
    r.scale = 0.5;
    return r;
}

}  // namespace

class DamagedFiles : public FixtureDirTest {
protected:
    Document work = Document::create();
};

TEST_F(DamagedFiles, ReferencesPastTheTableAreNull)
{
    writeDanglingReferences(path("d.pdf"));
    const Document src = Document::open(path("d.pdf").toStdString());
    ASSERT_NO_THROW(work.importPage(src, 0));
    ASSERT_EQ(work.pageCount(), 1);
    const auto annots = work.annotations(0);
    ASSERT_EQ(annots.size(), 1u);
    EXPECT_EQ(annots[0].subtype, "Square");
    EXPECT_EQ(annots[0].color, 0x00FF00u);
    EXPECT_FALSE(annots[0].interiorColor);
    const QImage img = work.renderRegion(0, wholePage(PdfRect(0, 792, 612, 0)));
    EXPECT_GT(countPixels(img, isBlue), 0);
    EXPECT_NO_THROW(work.textRecords(0));
}

TEST_F(DamagedFiles, AnnotationsBringOnlyWhatTheOverlaysRead)
{
    // Every page carries a large stream, so dragging one page in shows in the count.
    writeLinkChains(path("links.pdf"), 12);
    const Document src = Document::open(path("links.pdf").toStdString());
    Document bare = Document::create();
    bare.importPage(src, 1);  // the same kind of page, without annotations
    work.importPage(src, 0);
    // The page, its content and three annotations; nothing of the other pages.
    EXPECT_LE(work.objectCount(), bare.objectCount() + 3);
    const auto annots = work.annotations(0);
    ASSERT_EQ(annots.size(), 3u);
    EXPECT_EQ(annots[0].subtype, "Link");
    EXPECT_EQ(annots[0].rect, PdfRect(20, 60, 120, 30));
    EXPECT_EQ(annots[1].subtype, "Popup");  // an annotation of its own, unlinked
    EXPECT_EQ(annots[2].subtype, "Text");
    EXPECT_EQ(annots[2].contents, "Note");
    EXPECT_EQ(annots[2].color, 0xFF0000u);
}

TEST_F(DamagedFiles, BoxesAreTakenAsTheLibraryDrawsThem)
{
    const PdfRect kLetter(0, 792, 612, 0);
    const struct {
        const char *name;
        std::string keys;
        PdfRect media;
        std::optional<PdfRect> crop;
    } cases[] = {
        {"plain", "/MediaBox [10 20 300 400]", PdfRect(10, 400, 300, 20), std::nullopt},
        {"zero", "/MediaBox [0 0 0 0]", kLetter, std::nullopt},
        {"inverted", "/MediaBox [612 792 0 0] /CropBox [600 700 10 20]", kLetter, PdfRect(10, 700, 600, 20)},
        {"not a number", "/MediaBox [0 0 nan 792]", kLetter, std::nullopt},
        {"beyond a float", "/MediaBox [0 0 1e30 1e30]", kLetter, std::nullopt},
        {"missing", "", kLetter, std::nullopt},
        {"not an array", "/MediaBox (A4)", kLetter, std::nullopt},
        {"too short", "/MediaBox [0 0 612]", kLetter, std::nullopt},
        {"empty crop box", "/MediaBox [0 0 612 792] /CropBox [5 5 5 5]", kLetter, std::nullopt},
    };
    writeRaw(path("boxes.pdf"), rawPages(int(std::size(cases)), [&](int k) { return cases[k].keys; }));
    const Document src = Document::open(path("boxes.pdf").toStdString());
    std::vector<std::string> messages;
    work.setMessageHandler([&](pdflib::MessageKind, const std::string &m) { messages.push_back(m); });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        messages.clear();
        ASSERT_NO_THROW(work.importPage(src, int(i)));
        const PdfPageBoxes b = work.pageBoxes(int(i));
        EXPECT_EQ(b.BBox(kBoxMedia), cases[i].media);
        EXPECT_EQ(b.BBox(kBoxCrop), cases[i].crop);
        EXPECT_EQ(messages.empty(), i == 0);  // every mend is told
        const QImage img = work.renderRegion(int(i), wholePage(*b.BBox(kBoxMedia)));
        EXPECT_GT(countPixels(img, isBlue), 0);
    }
}

TEST_F(DamagedFiles, BrokenPageTreesKeepThePagesFound)
{
    const std::string st = rawStream(kBlueSquare);
    const auto page = [](int parent, const std::string &keys = letter()) {
        return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /Contents 4 0 R " + keys + " >>";
    };
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    const struct {
        const char *name;
        std::vector<std::string> objects;
        std::vector<bool> readable;
        std::optional<PdfRect> secondMedia;  // the inherited box a mended page keeps
        const char *fault;                   // why a lost page cannot be read
    } cases[] = {
        // A node that lists the root again lists no page the walk does not find anyway:
        // the tree holds the pages found, whatever the nodes on the way count.
        {"loop",
         {catalog, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 3 >>", page(2), st,
          "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 2 0 R] /Count 2 /MediaBox [0 0 300 400] >>", page(5, "")},
         {true, true},
         PdfRect(0, 400, 300, 0),
         nullptr},
        {"root lists itself", {catalog, "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>", page(2), st}, {true},
         std::nullopt, nullptr},
        // Every kid read: the count lies, and the pages found are all there are.
        {"count too high", {catalog, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 5 >>", page(2), st, page(2)},
         {true, true},
         std::nullopt, nullptr},
        {"count too low", {catalog, "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R] /Count 1 >>", page(2), st, page(2), page(2)},
         {true, true, true},
         std::nullopt, nullptr},
        {"kid past the table", {catalog, "<< /Type /Pages /Kids [3 0 R 99 0 R 5 0 R] /Count 3 >>", page(2), st, page(2)},
         {true, true, false},
         std::nullopt, "the document's page tree is damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(path("tree.pdf"), c.objects);
        const Document src = Document::open(path("tree.pdf").toStdString());
        ASSERT_EQ(src.pageCount(), int(c.readable.size()));
        Document out = Document::create();
        for (int i = 0; i < src.pageCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(src.pageReadable(i), c.readable[size_t(i)]);
            if (!c.readable[size_t(i)]) {
                EXPECT_THROW(out.importPage(src, i), pdflib::PdfError);
                try {
                    src.renderRegion(i, wholePage(PdfRect(0, 792, 612, 0)));
                    ADD_FAILURE() << "drawn";
                } catch (const pdflib::PdfError &e) {
                    EXPECT_EQ(e.what(), "page " + std::to_string(i + 1) + " cannot be read: " + c.fault);
                }
                continue;
            }
            ASSERT_NO_THROW(out.importPage(src, i));
            const PdfRect media = *out.pageBoxes(out.pageCount() - 1).BBox(kBoxMedia);
            if (i == 1 && c.secondMedia) {
                EXPECT_EQ(media, *c.secondMedia);
            }
            EXPECT_GT(countPixels(src.renderRegion(i, wholePage(media)), isBlue), 0);
        }
        EXPECT_FALSE(src.pageReadable(src.pageCount()));
    }
    // The root's middle kid a chain of 10,000 nodes whose last lists the root again: the
    // tree holds the root's two pages.
    writeLoopingChain(path("chain.pdf"));
    const Document chain = Document::open(path("chain.pdf").toStdString());
    ASSERT_EQ(chain.pageCount(), 2);
    EXPECT_TRUE(chain.unreadablePages().empty());
    for (int i = 0; i < 2; ++i)
        EXPECT_GT(countPixels(chain.renderRegion(i, wholePage(PdfRect(0, 792, 612, 0))), isBlue), 0);
    // A tree that holds no page at all (its one kid the root again) is refused as a
    // document without pages.
    writeRaw(path("none.pdf"), {catalog, "<< /Type /Pages /Kids [2 0 R] /Count 2 >>"});
    try {
        Document::open(path("none.pdf").toStdString());
        ADD_FAILURE() << "opened";
    } catch (const pdflib::PdfError &e) {
        EXPECT_EQ(e.refusal(), pdflib::Refusal::NoPages);
    }
}

// A page tree is read as deep as the library's lookup goes, level by level on the
// heap: deep as no stack holds, a loop found at once, and a tree deeper than any real
// file refused as soon as the walk is that deep.
TEST_F(DamagedFiles, APageTreeIsReadAsDeepAsItGoesWithoutTheStack)
{
    const PdfRect letter(0, 792, 612, 0);
    for (const int depth : {5000, 30000}) {
        SCOPED_TRACE(depth);
        writeNestedPageTree(path("deep.pdf"), depth);
        const Document deep = Document::open(path("deep.pdf").toStdString());
        ASSERT_EQ(deep.pageCount(), 1);
        EXPECT_TRUE(deep.pageReadable(0));
        EXPECT_EQ(deep.pageBoxes(0).BBox(kBoxMedia), letter);
        // Loaded again and again, as a check does.
        for (int again = 0; again < 2; ++again) {
            EXPECT_GT(countPixels(deep.renderRegion(0, wholePage(letter)), isBlue), 0);
            EXPECT_NO_THROW(deep.textRecords(0));
        }
        Document out = Document::create();
        ASSERT_NO_THROW(out.importPage(deep, 0));
        EXPECT_GT(countPixels(out.renderRegion(0, wholePage(letter)), isBlue), 0);
    }

    // The deepest node lists one halfway up: what it claims beyond its own page is that
    // page again, and the tree holds the one page.
    writeNestedPageTree(path("loop.pdf"), 5000, true);
    const Document loop = Document::open(path("loop.pdf").toStdString());
    ASSERT_EQ(loop.pageCount(), 1);
    EXPECT_TRUE(loop.pageReadable(0));
    EXPECT_GT(countPixels(loop.renderRegion(0, wholePage(letter)), isBlue), 0);

    writeNestedPageTree(path("deepest.pdf"), 100000);
    const Document deepest = Document::open(path("deepest.pdf").toStdString());
    ASSERT_EQ(deepest.pageCount(), 1);
    EXPECT_GT(countPixels(deepest.renderRegion(0, wholePage(letter)), isBlue), 0);
    writeNestedPageTree(path("deeper.pdf"), 100001);
    try {
        Document::open(path("deeper.pdf").toStdString());
        ADD_FAILURE() << "opened";
    } catch (const pdflib::PdfError &e) {
        EXPECT_EQ(e.refusal(), pdflib::Refusal::Unreadable);
        EXPECT_STREQ(e.what(), "no page of the document can be read: the document's page tree is nested more than "
                               "100000 levels deep");
    }

    // Page 1 lies 150,000 levels down and page 2 at the root: page 1 is in the file, and
    // its depth is why it cannot be read.
    writePageBelowDeepTree(path("below.pdf"));
    const Document below = Document::open(path("below.pdf").toStdString());
    ASSERT_EQ(below.pageCount(), 2);
    EXPECT_EQ(below.unreadablePages(), std::vector<int>{0});
    EXPECT_EQ(below.unreadablePages(true), std::vector<int>{0});
    EXPECT_GT(countPixels(below.renderRegion(1, wholePage(letter)), isBlue), 0);
    try {
        below.renderRegion(0, wholePage(letter));
        ADD_FAILURE() << "drawn";
    } catch (const pdflib::PdfError &e) {
        EXPECT_STREQ(e.what(), "page 1 cannot be read: the document's page tree is nested more than 100000 levels deep");
    }
}

// The library keeps every object it read while the document is open: the nodes of a tree
// rebuilt, read once by the open and never again, are let go (a page 100,000 levels down
// held tens of megabytes in every context that opened its file). The rebuilt document
// draws and saves as before.
TEST_F(DamagedFiles, ARebuiltPageTreeKeepsNoneOfTheNodesItRead)
{
    constexpr int depth = 30000;
    const PdfRect letter(0, 792, 612, 0);
    writeNestedPageTree(path("deep.pdf"), depth);
    pdflib::forgetThreadDocumentsKept();
    const int64_t before = pdflib::threadDocumentsKept();
    const Document deep = Document::open(path("deep.pdf").toStdString());
    // The cross-reference stays, and the library's second one for the rebuild's edits:
    // some 80 bytes a node. Each node read and kept held some 400.
    EXPECT_LT(pdflib::threadDocumentsKept() - before, int64_t(depth) * 200);
    EXPECT_GT(countPixels(deep.renderRegion(0, wholePage(letter)), isBlue), 0);
    deep.save(path("saved.pdf").toStdString());
    const Document saved = Document::open(path("saved.pdf").toStdString());
    ASSERT_EQ(saved.pageCount(), 1);
    EXPECT_GT(countPixels(saved.renderRegion(0, wholePage(letter)), isBlue), 0);
}

TEST_F(DamagedFiles, APictureThatClaimsBillionsOfPixelsFailsItsPageOnly)
{
    writeOverclaimingPicture(path("claims.pdf"));
    const Document src = Document::open(path("claims.pdf").toStdString());
    writeRaw(path("sound.pdf"), rawPages(3, [](int) { return letter(); }));
    const Document sound = Document::open(path("sound.pdf").toStdString());
    const auto failsNamingPage2 = [](const std::function<void()> &work) {
        try {
            work();
            ADD_FAILURE() << "the page's work ended without a failure";
        } catch (const pdflib::PdfError &e) {
            EXPECT_NE(std::string(e.what()).find("page 2 needs more than"), std::string::npos) << e.what();
        }
    };
    // Drawn at once (half size) and from a record of the page (twice the size: over a megapixel).
    for (const double scale : {0.5, 2.0}) {
        SCOPED_TRACE(scale);
        pdflib::RenderRequest r = wholePage(PdfRect(0, 792, 612, 0));
        r.scale = scale;
        failsNamingPage2([&] { src.renderRegion(1, r); });
        // The other pages, before and after, come out as those of a sound file.
        for (const int other : {0, 2}) {
            const QImage img = src.renderRegion(other, r);
            EXPECT_GT(countPixels(img, isBlue), 0);
            EXPECT_EQ(img, sound.renderRegion(other, r)) << other;
        }
    }
    failsNamingPage2([&] { src.textRecords(1); });
    pdflib::ContentHandler ignore;
    failsNamingPage2([&] { src.parseContent(1, ignore); });
    EXPECT_NO_THROW(src.textRecords(2));
    EXPECT_NO_THROW(src.parseContent(2, ignore));
}
