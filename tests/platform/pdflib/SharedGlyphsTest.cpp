// Glyphs drawn on one thread and taken by another come out as each thread's own: fonts
// built in, embedded (two programs with the same glyph numbers), substituted with
// synthesised bold and stretched to the document's widths, at low and high
// resolutions, in turned and slanted lines; and the same program in two documents is
// drawn once.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/routes/PdfSharedGlyphs.h"

#include <QFile>
#include <functional>
#include <thread>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RenderRequest;

namespace {

// An unreadable file gives an empty string, not an error. writeTextPage would embed that as an
// empty program without complaint, so SetUp checks both fonts for emptiness before a test body
// runs.
std::string fileBytes(const char *path)
{
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

constexpr const char *kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char *kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// `descriptor` is an object number, and the descriptor in turn names its program by number.
// Nothing checks these links, so a caller must place the objects at the numbers it passes.
std::string embeddedTrueType(const char *name, int descriptor)
{
    return "<< /Type /Font /Subtype /TrueType /BaseFont /" + std::string(name) +
           " /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(descriptor) + " 0 R >>";
}

std::string descriptor(const char *name, int file)
{
    return "<< /Type /FontDescriptor /FontName /" + std::string(name) +
           " /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
           "/CapHeight 700 /StemV 80 /FontFile2 " +
           std::to_string(file) + " 0 R >>";
}

// A page of lines in five fonts; `firstFont` moves the embedded fonts' objects, so that
// two documents hold one program under other numbers.
void writeTextPage(const QString &path, bool fontsFirst)
{
    // Each ' operator first steps down the 13 unit leading, so five fonts in three sizes fill
    // fifteen lines, from 747 down to 565. The 0.37 character spacing puts glyphs at fractional
    // positions.
    std::string content = "BT 13 TL 30 760 Td\n";
    const char *fonts[] = {"/F1", "/F2", "/F3", "/F4", "/F5"};
    for (const char *f : fonts)
        for (const char *size : {"4.3", "11", "44"})
            content += std::string(f) + " " + size + " Tf 0.37 Tc (Quick gjpqy [{|}] fox 0123) ' ";
    // The first matrix turns by 30 degrees (cosine 0.866, sine 0.5) and the second slants both
    // axes. The last string sets no matrix, so it runs on from the slanted line and is slanted
    // too.
    content += "0.866 0.5 -0.5 0.866 300 200 Tm /F3 15 Tf (a turned line) Tj "
               "1 0.2 0.35 1 200 120 Tm /F5 9 Tf (a slanted line) Tj "
               "/F4 21 Tf 1.3 Tc (substituted, bold) Tj ET\n";
    // One width for each code from FirstChar 32 to LastChar 126, 95 entries in all; the array must
    // change together with those two keys.
    std::string widths = "[";
    for (int c = 32; c <= 126; ++c)
        widths += " 610";
    widths += " ]";
    const std::string helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    const std::string times = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Italic >>";
    // The descriptor names no font file, so the library has to find a substitute. Flags 262178 is
    // 262144 + 32 + 2: force bold, nonsymbolic and serif.
    const std::string substitute =
        "<< /Type /Font /Subtype /TrueType /BaseFont /Palatino-Bold /FirstChar 32 /LastChar 126 /Widths " + widths +
        " /FontDescriptor << /Type /FontDescriptor /FontName /Palatino-Bold /Flags 262178 /FontWeight 700 "
        "/FontBBox [-170 -300 1100 950] /ItalicAngle 0 /Ascent 730 /Descent -270 /CapHeight 690 /StemV 120 >> >>";
    const std::string sans = fileBytes(kSans), mono = fileBytes(kMono);
    // An object's number is its place in this list counted from 1. These four take 1 to 4, so the
    // fonts inserted below start at 5.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R "
        "/F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >> >> >>",
        rawStream(content),
    };
    if (fontsFirst) {
        // 5, 6: the embedded fonts; 7 .. 10 their descriptors and programs; 11 .. 13 the others.
        objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
                     "/F1 11 0 R /F2 12 0 R /F3 5 0 R /F4 13 0 R /F5 6 0 R >> >> >>";
        objects.insert(objects.end(), {embeddedTrueType("DejaVuSans", 7), embeddedTrueType("DejaVuSansMono", 8),
                                       descriptor("DejaVuSans", 9), descriptor("DejaVuSansMono", 10),
                                       rawStream(sans, "/Length1 " + std::to_string(sans.size())),
                                       rawStream(mono, "/Length1 " + std::to_string(mono.size())), helvetica, times,
                                       substitute});
    } else {
        // Here 5 to 9 are the fonts F1 to F5 in order, 10 and 11 the descriptors, 12 and 13 the
        // programs. F3, for example, goes from 7 through descriptor 10 to program 12. Both layouts
        // give each font name the same font, so the two pages must look alike.
        objects.insert(objects.end(),
                       {helvetica, times, embeddedTrueType("DejaVuSans", 10), substitute,
                        embeddedTrueType("DejaVuSansMono", 11), descriptor("DejaVuSans", 12),
                        descriptor("DejaVuSansMono", 13), rawStream(sans, "/Length1 " + std::to_string(sans.size())),
                        rawStream(mono, "/Length1 " + std::to_string(mono.size()))});
    }
    writeRaw(path, objects);
}

// Renders on a thread of its own, whose library context starts with no glyphs.
QImage renderOnNewThread(const QString &path, double scale)
{
    // The thread is joined before the return, so writing `out` by reference needs no lock, and the
    // document is closed by the time the caller reads any counts.
    QImage out;
    std::thread([&] {
        const Document doc = Document::open(path.toStdString());
        RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        r.scale = scale;
        out = doc.renderRegion(0, r);
    }).join();
    return out;
}

// Compares raw bytes, so it also sees what QImage's == passes over, such as the unused alpha byte
// of an RGB32 picture. Two null images count as the same; a caller that needs a real drawing must
// check for it.
bool sameBytes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return false;
    return true;
}

class SharedGlyphsTest : public FixtureDirTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(fileBytes(kSans).empty()) << kSans << " is missing (scripts/install-deps.sh installs it)";
        ASSERT_FALSE(fileBytes(kMono).empty());
    }
    // The switch and the store outlive a test, so each one leaves sharing on and the store empty.
    // The budget test relies on this, as it never turns sharing on itself. The byte budget is not
    // reset here.
    void TearDown() override
    {
        pdflib::setSharedGlyphs(true);
        pdflib::clearSharedGlyphs();
    }
};

}  // namespace

TEST_F(SharedGlyphsTest, GlyphsTakenFromAnotherThreadComeOutAsTheThreadsOwn)
{
    writeTextPage(path("text.pdf"), false);
    // Type of 4.3 to 44 units comes out from about 0.6 pixels high (4.3 * 10 / 72) to about 92 (44
    // * 150 / 72).
    for (const double scale : {10.0 / 72, 1.0, 150.0 / 72}) {
        SCOPED_TRACE(scale);
        pdflib::setSharedGlyphs(false);
        // Clearing must also zero the counts: from the second scale on, the check below expects
        // `drawn` to be 0 although the round before drew glyphs.
        pdflib::clearSharedGlyphs();
        const QImage own = renderOnNewThread(path("text.pdf"), scale);
        ASSERT_FALSE(own.isNull());
        // Without some ink, blank pages would pass every comparison below.
        EXPECT_GT(countPixels(own, isDark), 50);
        EXPECT_EQ(pdflib::sharedGlyphCounts().drawn, 0u);

        pdflib::setSharedGlyphs(true);
        const QImage first = renderOnNewThread(path("text.pdf"), scale);
        const pdflib::SharedGlyphCounts afterFirst = pdflib::sharedGlyphCounts();
        EXPECT_GT(afterFirst.drawn, 50u);
        EXPECT_GT(afterFirst.bytes, 0u);
        // The store is not cleared between the two renders, so this thread meets what the first
        // one left.
        const QImage second = renderOnNewThread(path("text.pdf"), scale);
        const pdflib::SharedGlyphCounts afterSecond = pdflib::sharedGlyphCounts();
        // A glyph shown several times can be found several times, so `found` may grow by more than
        // the number drawn, but not by less.
        EXPECT_GE(afterSecond.found - afterFirst.found, afterFirst.drawn);
        EXPECT_EQ(afterSecond.drawn, afterFirst.drawn);
        // The first render fills the store, so this shows that drawing for the store changes no
        // pixel either; the next line shows the same for taking from it.
        EXPECT_TRUE(sameBytes(own, first));
        EXPECT_TRUE(sameBytes(own, second));
    }
}

TEST_F(SharedGlyphsTest, OneProgramInTwoDocumentsIsDrawnOnce)
{
    writeTextPage(path("a.pdf"), false);
    writeTextPage(path("b.pdf"), true);
    pdflib::setSharedGlyphs(false);
    const QImage ownB = renderOnNewThread(path("b.pdf"), 1.0);
    pdflib::setSharedGlyphs(true);
    // Cleared after the reference render, so that the counts start with a.pdf, whose picture is
    // not needed.
    pdflib::clearSharedGlyphs();
    renderOnNewThread(path("a.pdf"), 1.0);
    const pdflib::SharedGlyphCounts afterA = pdflib::sharedGlyphCounts();
    const QImage b = renderOnNewThread(path("b.pdf"), 1.0);
    const pdflib::SharedGlyphCounts afterB = pdflib::sharedGlyphCounts();
    EXPECT_TRUE(sameBytes(ownB, b));
    // Only the substitute stretched to its document's widths is drawn again.
    EXPECT_GT(afterB.found - afterA.found, afterA.drawn / 2);
    // No glyph of b.pdf is drawn anew, though its fonts stand under other object numbers.
    EXPECT_EQ(afterB.drawn, afterA.drawn);
}

TEST_F(SharedGlyphsTest, TheBudgetKeepsTheGlyphsUsedLast)
{
    writeTextPage(path("text.pdf"), false);
    pdflib::clearSharedGlyphs();
    // 64 KiB is to be less than the page needs at this scale, yet enough to hold some glyphs,
    // hence both bounds below.
    pdflib::setSharedGlyphBytes(64 * 1024);
    const QImage shared = renderOnNewThread(path("text.pdf"), 150.0 / 72);
    EXPECT_LE(pdflib::sharedGlyphCounts().bytes, 64u * 1024);
    EXPECT_GT(pdflib::sharedGlyphCounts().bytes, 0u);
    // The new budget must take effect at once: no render comes between it and the check.
    pdflib::setSharedGlyphBytes(0);
    EXPECT_EQ(pdflib::sharedGlyphCounts().bytes, 0u);
    // TearDown leaves the budget alone, so without this line later tests in the same process would
    // run with none.
    pdflib::setSharedGlyphBytes(size_t(32) << 20);
    pdflib::setSharedGlyphs(false);
    EXPECT_TRUE(sameBytes(shared, renderOnNewThread(path("text.pdf"), 150.0 / 72)));
}

TEST_F(SharedGlyphsTest, ThreadsDrawingAtOnceComeOutAsTheirOwn)
{
    writeTextPage(path("text.pdf"), false);
    writeTextPage(path("other.pdf"), true);
    pdflib::setSharedGlyphs(false);
    // One reference serves both files, since their pages look alike; 72.0 / 72 is the 1.0 the
    // threads draw at.
    const QImage own = renderOnNewThread(path("text.pdf"), 72.0 / 72);
    pdflib::setSharedGlyphs(true);
    pdflib::clearSharedGlyphs();
    // Sized before any thread starts and never resized, so each thread writes its own element
    // without a lock.
    std::vector<QImage> drawn(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < drawn.size(); ++i)
        threads.emplace_back([&, i] { drawn[i] = renderOnNewThread(path(i % 2 ? "other.pdf" : "text.pdf"), 1.0); });
    for (std::thread &t : threads)
        t.join();
    for (const QImage &d : drawn)
        EXPECT_TRUE(sameBytes(own, d));
    EXPECT_GT(pdflib::sharedGlyphCounts().found, 0u);
}
