// Page-input digests: pages drawn from the same inputs match whatever numbers their
// objects have, any input that draws differently parts them, and a page whose
// inputs cannot be read in full, or loop, has none.
#include "PdfTestUtil.h"

#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/PageInputFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfPageInputs.h"

#include <QFile>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PageInputDigests;
using PdfFixture::Stored;
using PdfFixture::StoredStream;

namespace {

struct DigestCase {
    const char *name;
    InputsPage a, b;
    std::vector<bool> layersA, layersB;
    bool same;
};

InputsPage with(void (*change)(InputsPage &))
{
    InputsPage p;
    change(p);
    return p;
}

std::vector<DigestCase> digestCases()
{
    const InputsPage plain;
    const InputsPage layered = with([](InputsPage &p) { p.layer = true; });
    return {
        {"the same file written twice", plain, plain, {}, {}, true},
        {"equal objects under other numbers", plain, with([](InputsPage &p) { p.renumbered = true; }), {}, {}, true},
        {"resources inherited from the page tree", plain, with([](InputsPage &p) { p.inheritResources = true; }), {},
         {}, true},
        {"the same content with another font object", plain, with([](InputsPage &p) { p.font = "Times-Roman"; }),
         {}, {}, false},
        {"inherited resources that differ", with([](InputsPage &p) { p.inheritResources = true; }),
         with([](InputsPage &p) {
             p.inheritResources = true;
             p.font = "Courier";
         }),
         {}, {}, false},
        {"another /Rotate", plain, with([](InputsPage &p) { p.pageKeys = "/Rotate 90"; }), {}, {}, false},
        {"another crop box", plain, with([](InputsPage &p) { p.pageKeys = "/CropBox [0 0 600 780]"; }), {}, {},
         false},
        {"another default state of a layer", layered, with([](InputsPage &p) {
             p.layer = true;
             p.layerHidden = true;
         }),
         {}, {}, false},
        {"a layer the render hides", layered, layered, {}, {false}, false},
        {"a layer the render shows as it is shown anyway", layered, layered, {}, {true}, true},
        {"an annotation of another colour", with([](InputsPage &p) { p.annotationColor = "1 0 0"; }),
         with([](InputsPage &p) { p.annotationColor = "0 0 1"; }), {}, {}, false},
        {"an annotation more", plain, with([](InputsPage &p) { p.annotationColor = "1 0 0"; }), {}, {}, false},
    };
}

// Objects 5 .. 4 + depth: forms each drawing the next, the last a blue square.
std::vector<std::string> formChain(int depth)
{
    std::vector<std::string> forms;
    for (int i = 0; i + 1 < depth; ++i)
        forms.push_back(rawStream("/Fm Do", "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject "
                                            "<< /Fm " + std::to_string(6 + i) + " 0 R >> >>"));
    forms.push_back(rawStream(kBlueSquare, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]"));
    return forms;
}

class PageInputs : public FixtureDirTest {
protected:
    std::optional<pdflib::PageInputDigest> digestOf(const QString &file, int page = 0,
                                                    const std::vector<bool> &layers = {})
    {
        const Document doc = Document::open(file.toStdString());
        PageInputDigests digests(doc, layers);
        return digests.page(page);
    }
};

}  // namespace

TEST_F(PageInputs, MatchExactlyWhenThePageIsDrawnFromTheSameInputs)
{
    for (const DigestCase &c : digestCases()) {
        SCOPED_TRACE(c.name);
        writeInputsPage(path("a.pdf"), c.a);
        writeInputsPage(path("b.pdf"), c.b);
        const auto a = digestOf(path("a.pdf"), 0, c.layersA);
        const auto b = digestOf(path("b.pdf"), 0, c.layersB);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a == *b, c.same);
    }
}

// The first look at the content's size parts pages whose content differs in length
// and never pages the digest finds alike; it has nothing to say of a page that is
// not there.
TEST_F(PageInputs, ContentOfAnotherSizeIsAlwaysAnotherDigest)
{
    std::vector<DigestCase> cases = digestCases();
    cases.push_back({"other words", InputsPage(), with([](InputsPage &p) { p.words = "Other words here!"; }), {}, {},
                     false});
    cases.push_back({"words of the same length", InputsPage(), with([](InputsPage &p) { p.words = "Some words here"; }),
                     {}, {}, false});
    for (const DigestCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeInputsPage(path("a.pdf"), c.a);
        writeInputsPage(path("b.pdf"), c.b);
        const Document a = Document::open(path("a.pdf").toStdString());
        const Document b = Document::open(path("b.pdf").toStdString());
        PageInputDigests da(a, c.layersA), db(b, c.layersB);
        const auto bytesA = da.contentBytes(0), bytesB = db.contentBytes(0);
        ASSERT_TRUE(bytesA && bytesB);
        EXPECT_GT(*bytesA, 0);
        const auto digestA = da.page(0), digestB = db.page(0);
        ASSERT_TRUE(digestA && digestB);
        if (*bytesA != *bytesB) {
            EXPECT_NE(*digestA, *digestB);
        }
        if (std::string(c.name) == "other words") {
            EXPECT_NE(*bytesA, *bytesB);
        }
        EXPECT_EQ(*digestA == *digestB, c.same);
        EXPECT_FALSE(da.contentBytes(1));
    }
}

TEST_F(PageInputs, PagesOfOneDocumentThatShareTheirObjectsMatch)
{
    writeFixture(path("two.pdf"), {Page(), Page()});
    const Document doc = Document::open(path("two.pdf").toStdString());
    PageInputDigests digests(doc, {});
    const auto first = digests.page(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(digests.page(1), first);
    EXPECT_EQ(digests.page(0), first);  // read again from what the first reading kept
    EXPECT_FALSE(digests.page(2));
}

// The library stops a form that draws itself where it meets the same form again, so
// a loop of one form and a loop of two forms alike draw differently.
TEST_F(PageInputs, LoopsAreReadAsTheyLieNotUnrolled)
{
    const std::string page = "/MediaBox [0 0 612 792] /Resources << /XObject << /Fm 5 0 R >> >>";
    const auto form = [](int next) {
        return rawStream("0 0 1 rg 0 0 10 10 re f /Fm Do", "/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                                             "/Matrix [0.5 0 0 0.5 20 20] /Resources << /XObject "
                                                             "<< /Fm " + std::to_string(next) + " 0 R >> >>");
    };
    writeRaw(path("one.pdf"), rawPages(1, [&](int) { return page; }, {form(5)}, "/Fm Do"));
    writeRaw(path("two.pdf"), rawPages(1, [&](int) { return page; }, {form(6), form(5)}, "/Fm Do"));
    writeRaw(path("one-again.pdf"), rawPages(1, [&](int) { return page; }, {form(5), "<< /Unused true >>"}, "/Fm Do"));
    const auto one = digestOf(path("one.pdf"));
    ASSERT_TRUE(one);
    EXPECT_EQ(digestOf(path("one-again.pdf")), one);
    const auto two = digestOf(path("two.pdf"));
    ASSERT_TRUE(two);
    EXPECT_NE(*two, *one);
    // Read from a document whose other pages were read first, the loop reads the same.
    writeRaw(path("shared.pdf"),
             rawPages(2, [&](int) { return "/MediaBox [0 0 612 792] /Resources << /XObject << /Fm 7 0 R >> >>"; },
                      {rawStream("0 0 1 rg 0 0 10 10 re f /Fm Do", "/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                                                   "/Matrix [0.5 0 0 0.5 20 20] /Resources << "
                                                                   "/XObject << /Fm 7 0 R >> >>")},
                      "/Fm Do"));
    const Document shared = Document::open(path("shared.pdf").toStdString());
    PageInputDigests digests(shared, {});
    EXPECT_EQ(digests.page(0), one);
    EXPECT_EQ(digests.page(1), one);
}

// A copy saved with its streams stored otherwise draws the same: what lossless
// filters decode to is read, not how it is stored, and a change under any of them
// still tells, as does the first look at the content's size.
TEST_F(PageInputs, StreamsStoredOtherwiseMatchAndAnyChangeUnderThemDoesNot)
{
    const auto full = [](Stored how) {
        InputsPage p;
        p.stored = how;
        p.picture = true;
        p.fontProgram = "the bytes of a font program, stored with the page";
        return p;
    };
    const auto digestAndBytes = [this](const InputsPage &p, const char *name) {
        writeInputsPage(path(name), p);
        const Document doc = Document::open(path(name).toStdString());
        PageInputDigests digests(doc, {});
        return std::make_pair(digests.page(0), digests.contentBytes(0));
    };
    const auto [asIs, asIsBytes] = digestAndBytes(full(Stored::AsIs), "as-is.pdf");
    ASSERT_TRUE(asIs && asIsBytes);
    const std::pair<const char *, void (*)(InputsPage &)> changes[] = {
        {"a content byte", [](InputsPage &q) { q.words = "Same words herf"; }},
        {"a picture sample", [](InputsPage &q) { q.pictureByte = 0x81; }},
        {"the picture's /Decode", [](InputsPage &q) { q.pictureDecode = "1 0 1 0 1 0"; }},
        {"a byte of the font program", [](InputsPage &q) { q.fontProgram.back() = 'S'; }},
    };
    for (const Stored how : kEveryOtherStoring) {
        SCOPED_TRACE(storedName(how));
        InputsPage p = full(how);
        EXPECT_EQ(digestAndBytes(p, "same.pdf"), std::make_pair(asIs, asIsBytes));
        p.renumbered = true;
        EXPECT_EQ(digestAndBytes(p, "renumbered.pdf"), std::make_pair(asIs, asIsBytes));
        for (const auto &[what, change] : changes) {
            SCOPED_TRACE(what);
            InputsPage changed = full(how);
            change(changed);
            const auto [d, bytes] = digestAndBytes(changed, "changed.pdf");
            ASSERT_TRUE(d && bytes);
            EXPECT_NE(*d, *asIs);
            EXPECT_EQ(*bytes, *asIsBytes);  // each change keeps the content's size
        }
    }
}

// Content that inflates to hundreds of times its stored size is read in one go where
// it is plainly deflated or not filtered, a part at a time under the other filters:
// both readings give one digest and one size for the same decoded bytes, and a change
// in the content's last bytes still tells.
TEST_F(PageInputs, ContentThatInflatesFarReadsAlikeHoweverItIsStored)
{
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content += "0 0 1 rg 10 10 5 5 re f\n";
    std::string changed = content;
    changed[changed.size() - 4] = '6';
    const auto read = [this](const std::string &data, Stored how) {
        const StoredStream s = storeStream(data, how);
        writeRaw(path("far.pdf"), {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                   rawStream(s.bytes, s.keys)});
        const Document doc = Document::open(path("far.pdf").toStdString());
        PageInputDigests digests(doc, {});
        const auto bytes = digests.contentBytes(0);
        return std::make_pair(digests.page(0), bytes);
    };
    const auto [asIs, asIsBytes] = read(content, Stored::AsIs);
    ASSERT_TRUE(asIs && asIsBytes);
    EXPECT_EQ(*asIsBytes, int64_t(content.size()));
    for (const Stored how : kEveryOtherStoring) {
        SCOPED_TRACE(storedName(how));
        EXPECT_EQ(read(content, how), std::make_pair(asIs, asIsBytes));
        const auto [other, otherBytes] = read(changed, how);
        ASSERT_TRUE(other && otherBytes);
        EXPECT_NE(*other, *asIs);
        EXPECT_EQ(*otherBytes, *asIsBytes);
    }
}

// Picture codecs are read as stored, also under a lossless filter; a stream the
// library can decode only by overlooking damage is not known.
TEST_F(PageInputs, PictureCodecsAreReadAsStoredAndDamagedDeflateIsUnknown)
{
    const auto withPicture = [this](const char *name, const StoredStream &picture, const std::string &codec) {
        const std::string page = "/MediaBox [0 0 612 792] /Resources << /XObject << /Im1 5 0 R >> >>";
        writeRaw(path(name), rawPages(1, [&](int) { return page; },
                                      {rawStream(picture.bytes, "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                                                "/ColorSpace /DeviceRGB /BitsPerComponent 8 " +
                                                                    picture.keys + codec)},
                                      "q 100 0 0 100 100 100 cm /Im1 Do Q"));
        return digestOf(path(name));
    };
    const std::string jpeg = "\xff\xd8 stands for the bytes of a JPEG picture";
    const auto stored = withPicture("dct.pdf", {jpeg, ""}, "/Filter /DCTDecode");
    ASSERT_TRUE(stored);
    // The same bytes read otherwise are other pixels: how they are stored counts.
    const struct {
        const char *name;
        std::string bytes, codec;
    } otherwise[] = {
        {"under deflate", storeStream(jpeg, Stored::Flate9).bytes, "/Filter [/FlateDecode /DCTDecode]"},
        {"without the colour transform", jpeg, "/Filter /DCTDecode /DecodeParms << /ColorTransform 0 >>"},
        {"as JPEG 2000", jpeg, "/Filter /JPXDecode"},
    };
    for (const auto &c : otherwise) {
        SCOPED_TRACE(c.name);
        const auto d = withPicture("otherwise.pdf", {c.bytes, ""}, c.codec);
        ASSERT_TRUE(d);
        EXPECT_NE(*d, *stored);
    }

    std::string samples(12, '\x40');
    StoredStream good = storeStream(samples, Stored::Flate9);
    ASSERT_TRUE(withPicture("good.pdf", good, ""));
    StoredStream cut = good;
    cut.bytes.resize(cut.bytes.size() / 2);
    EXPECT_FALSE(withPicture("cut.pdf", cut, ""));
    StoredStream wrongSum = good;
    wrongSum.bytes.back() ^= 1;  // the Adler-32 the library overlooks
    EXPECT_FALSE(withPicture("wrong-sum.pdf", wrongSum, ""));
}

TEST_F(PageInputs, InputsThatCannotBeReadInFullOrNestTooDeepHaveNoDigest)
{
    writeDanglingReferences(path("dangling.pdf"));
    EXPECT_FALSE(digestOf(path("dangling.pdf")));

    writeLoopingPageTree(path("loop.pdf"));
    EXPECT_TRUE(digestOf(path("loop.pdf"), 1));
    EXPECT_FALSE(digestOf(path("loop.pdf"), 2));  // the page the tree lost

    // A page that is its own parent: the inherited lookup fails midway, and
    // what was taken for it is given back (the leak check sees it).
    writeRaw(path("own-parent.pdf"), {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                      "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                      rawStream(kBlueSquare)});
    EXPECT_FALSE(digestOf(path("own-parent.pdf")));

    // Forms nested deeper than any drawing needs, and nested as drawings do.
    const auto formsPage = [this](const char *name, int depth) {
        writeRaw(path(name),
                 rawPages(1, [](int) { return "/MediaBox [0 0 612 792] /Resources << /XObject << /Fm 5 0 R >> >>"; },
                          formChain(depth), "/Fm Do"));
        return digestOf(path(name));
    };
    EXPECT_FALSE(formsPage("deep.pdf", 120));
    EXPECT_TRUE(formsPage("nested.pdf", 8));
}

// A damaged file rebuilt midway: what was read before stands for a fresh opening of
// the file, nothing read after the rebuild does (the rebuilt file may hold another
// object under a number already read).
TEST_F(PageInputs, NothingIsDigestedOnceTheFileWasRebuilt)
{
    const std::string red = "1 0 0 rg 100 100 200 200 re f";
    const QString file = path("rebuilt.pdf");
    writeRaw(file, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R >>",
                    rawStream(kBlueSquare), rawStream(red)});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Object 6's entry points at object 1, and a later copy of object 5 draws red.
    const auto entry = [&bytes](const char *object) {
        return QByteArray::number(bytes.indexOf(object)).rightJustified(10, '0') + " 00000 n";
    };
    bytes.replace(entry("6 0 obj"), entry("1 0 obj"));
    bytes += "5 0 obj\n" + QByteArray::fromStdString(rawStream(red)) + "\nendobj\n";
    f.seek(0);
    f.write(bytes);
    f.close();

    const Document doc = Document::open(file.toStdString());
    PageInputDigests digests(doc, {});
    EXPECT_EQ(digests.page(0), digestOf(file, 0));
    EXPECT_FALSE(digests.page(1));  // its reading rebuilds the file
    EXPECT_FALSE(digests.page(0));
}

// Pages are found in the order the tree holds them, nodes within nodes, whatever
// their object numbers.
TEST_F(PageInputs, PagesOfANestedTreeAreTheOnesItHolds)
{
    const std::string red = "1 0 0 rg 100 100 200 200 re f";
    writeRaw(path("nested.pdf"),
             {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
              "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
              "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
              "<< /Type /Page /Parent 4 0 R /Contents 7 0 R >>", "<< /Type /Page /Parent 3 0 R /Contents 8 0 R >>",
              rawStream(kBlueSquare), rawStream(red)});
    const auto alone = [this](const char *name, const std::string &content) {
        writeRaw(path(name), {"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
                              "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>", rawStream(content)});
        return digestOf(path(name));
    };
    const Document doc = Document::open(path("nested.pdf").toStdString());
    PageInputDigests digests(doc, {});
    const auto first = digests.page(0), second = digests.page(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, alone("red.pdf", red));
    EXPECT_EQ(second, alone("blue.pdf", kBlueSquare));
}
