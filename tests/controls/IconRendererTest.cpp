/*
 * Checks the manager that turns a folder of one-page PDF icons into pictures served by name and
 * scale. On construction it lists the folder and draws the icons at 100 %; a request then picks
 * the light or dark entry by the current appearance, and other scales are drawn when first asked
 * for and kept. Most tests build a small folder of odd cases, while the last one checks the
 * program's own icons. A null picture means refused, whereas a 10 by 10 placeholder means the file
 * could not be found when drawing was tried.
 */
#include "LogCatcher.h"
#include "controls/clsIconRenderManager.h"
#include "fixtures/PdfFixtures.h"
#include "foundation/modV4Globals.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tail of the log lines, which several tests match whole.
const QString kGetPic = "clsIconRenderManager.getPicForNameAndScalePercent";

// A page of one colour; the mask is white (transparent) on its left half and black
// (opaque) on its right half.
void writeIcon(const QString &path, double w, double h, uint32_t fill)
{
    PdfFixture::Page p;
    // The rectangle runs left, top, right, bottom with y growing upward, as in PDF, so the top is
    // h and the bottom 0.
    p.media = PdfRect(0, h, w, 0);
    p.rects.push_back({PdfRect(0, h, w, 0), fill});
    PdfFixture::writeFixture(path, {p});
}

void writeHalfMask(const QString &path, double w, double h)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, h, w, 0);
    p.rects.push_back({PdfRect(0, h, w / 2, 0), 0xFFFFFF});
    p.rects.push_back({PdfRect(w / 2, h, w, 0), 0x000000});
    PdfFixture::writeFixture(path, {p});
}

// Writes a fresh folder before each test. A renderer must be made after this, since it takes its
// list of files when constructed.
class IconFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeIcon(dir.filePath("Plus.pdf"), 24, 24, 0x0000FF);
        // The dark variant has another colour but no mask of its own; Plus_MASK has to serve both.
        writeIcon(dir.filePath("Plus_DARK.pdf"), 24, 24, 0x00FF00);
        writeHalfMask(dir.filePath("Plus_MASK.pdf"), 24, 24);
        // The two sides fall on either side of the rounding point, so a shared or truncating rule
        // would show.
        writeIcon(dir.filePath("Odd.pdf"), 20.4, 20.5, 0xFF0000);
        writeIcon(dir.filePath("Help.PDF"), 16, 16, 0x808080);
        writeIcon(dir.filePath("Night_DARK.pdf"), 16, 16, 0x202020);
        writeIcon(dir.filePath(".Hidden.pdf"), 16, 16, 0x808080);
        // At one pixel per point this would be 14000 x 14000, or 196 million pixels.
        writeIcon(dir.filePath("Huge.pdf"), 14000, 14000, 0x808080);
        PdfFixture::writeDamaged(dir.filePath("Damaged.pdf"));
        PdfFixture::writeNotPdf(dir.filePath("Text.pdf"));
        QFile notes(dir.filePath("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not an icon");
    }
    // Runs even when a failed ASSERT leaves a test early, so the dark flag does not leak into the
    // next one.
    void TearDown() override { modV4Globals::gDarkModeOn = false; }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(IconFolder, CataloguesTheVisiblePdfsAndSkipsMasksOthersAndHidden)
{
    // Made before the renderer, because the lines of interest are logged during its construction.
    LogCatcher log;
    clsIconRenderManager renderer(dir.path());
    // Files that failed to draw keep their entries, and a dark file is listed under its own full
    // name.
    EXPECT_EQ(renderer.catalogue(),
              QStringList({"Damaged", "Help", "Huge", "Night_DARK", "Odd", "Plus", "Plus_DARK", "Text"}));
    // Damaged, non-PDF and oversized files are logged and leave no picture; the
    // others are still served.
    EXPECT_TRUE(log.hasPart("clsIconRenderManager.rasterizeFile - Damaged.pdf"));
    EXPECT_TRUE(log.hasPart("clsIconRenderManager.rasterizeFile - Text.pdf"));
    EXPECT_TRUE(log.hasPart("clsIconRenderManager.rasterizeFile - Huge.pdf: the page is too large"));
    EXPECT_TRUE(renderer.getPicForNameAndScalePercent("Damaged", 100).isNull());
    EXPECT_TRUE(renderer.getPicForNameAndScalePercent("Huge", 100).isNull());
    EXPECT_FALSE(renderer.getPicForNameAndScalePercent("Help", 100).isNull());
}

TEST_F(IconFolder, OnePixelPerPointRoundedApartAndMaskedToAlpha)
{
    clsIconRenderManager renderer(dir.path());
    const QImage odd = renderer.getPicForNameAndScalePercent("Odd", 100);
    // Width and height are rounded separately: 20.4 gives 20 and 20.5 gives 21.
    EXPECT_EQ(odd.size(), QSize(20, 21));
    EXPECT_FALSE(odd.hasAlphaChannel());  // no mask file
    EXPECT_EQ(QColor(odd.pixel(10, 10)), QColor(255, 0, 0));

    const QImage plus = renderer.getPicForNameAndScalePercent("plus", 100);  // any letter case
    ASSERT_EQ(plus.size(), QSize(24, 24));
    EXPECT_EQ(qAlpha(plus.pixel(3, 12)), 0);    // white mask: transparent
    EXPECT_EQ(qAlpha(plus.pixel(20, 12)), 255);  // black mask: opaque
    EXPECT_EQ(qBlue(plus.pixel(20, 12)), 255);
    // The same cache key shows that one stored picture is served whatever the letter case of the
    // name.
    EXPECT_EQ(plus.cacheKey(), renderer.getPicForNameAndScalePercent("PLUS", 100).cacheKey());

    const QImage twice = renderer.getPicForNameAndScalePercent("Plus", 200);
    EXPECT_EQ(twice.size(), QSize(48, 48));
    // At 200 % the mask's edge moves from column 12 to 24, so column 5 is still in the transparent
    // half.
    EXPECT_EQ(qAlpha(twice.pixel(5, 24)), 0);
    EXPECT_EQ(twice.cacheKey(), renderer.getPicForNameAndScalePercent("Plus", 200).cacheKey());
    EXPECT_EQ(renderer.getPicForNameAndScalePercent("Help", 50).size(), QSize(8, 8));
}

TEST_F(IconFolder, DarkAppearanceTakesTheDarkKeyWithoutFallback)
{
    LogCatcher log;
    clsIconRenderManager renderer(dir.path());
    // Switched after construction, so the variant must be chosen at each request and not fixed
    // when the folder is read.
    modV4Globals::gDarkModeOn = true;
    const QImage plus = renderer.getPicForNameAndScalePercent("Plus", 100);
    ASSERT_FALSE(plus.isNull());
    EXPECT_EQ(QColor(plus.pixel(20, 12)), QColor(0, 255, 0));  // Plus_DARK, masked by Plus_MASK
    EXPECT_EQ(qAlpha(plus.pixel(3, 12)), 0);
    // Odd has no dark file, and its light picture must not be handed out instead.
    EXPECT_TRUE(renderer.getPicForNameAndScalePercent("Odd", 100).isNull());
    EXPECT_TRUE(log.has("PDF resource named 'Odd_DARK' does not exist in " + kGetPic));
    EXPECT_FALSE(renderer.getPicForNameAndScalePercent("Night", 100).isNull());
    modV4Globals::gDarkModeOn = false;
    EXPECT_FALSE(renderer.getPicForNameAndScalePercent("Odd", 100).isNull());
    // A name with only a dark variant is unknown in the light appearance.
    EXPECT_TRUE(renderer.getPicForNameAndScalePercent("Night", 100).isNull());
    EXPECT_TRUE(log.has("PDF resource named 'Night' does not exist in " + kGetPic));
}

TEST_F(IconFolder, MasksAndUnknownNamesAreNotServed)
{
    LogCatcher log;
    clsIconRenderManager renderer(dir.path());
    EXPECT_TRUE(renderer.getPicForNameAndScalePercent("Plus_MASK", 100).isNull());
    EXPECT_TRUE(log.has("PDF resource named 'Plus_MASK' does not exist in " + kGetPic));
    EXPECT_TRUE(renderer.getPicForNameAndScalePercent(".Hidden", 100).isNull());
    // The name must match a catalogue entry and is not used as a path. Null, rather than the
    // placeholder, shows that no drawing was tried.
    EXPECT_TRUE(renderer.getPicForNameAndScalePercent("../Plus", 300).isNull());
}

TEST_F(IconFolder, AFileRemovedAfterConstructionGivesThePlaceholder)
{
    LogCatcher log;
    clsIconRenderManager renderer(dir.path());
    ASSERT_TRUE(QFile::remove(dir.filePath("Odd.pdf")));
    // 300 % has not been drawn yet, so the file is needed again and its absence shows.
    const QImage gone = renderer.getPicForNameAndScalePercent("Odd", 300);
    EXPECT_EQ(gone.size(), QSize(10, 10));
    EXPECT_TRUE(log.has("supplied file does NOT exist"));
    EXPECT_EQ(renderer.getPicForNameAndScalePercent("Odd", 100).size(), QSize(20, 21));  // kept from construction
}

TEST(IconRenderer, WithoutAFolderEveryRequestIsRefused)
{
    LogCatcher log;
    clsIconRenderManager missing(QStringLiteral("/nonexistent/ButtonPDFs"));
    EXPECT_TRUE(log.has("mPNGResourceFolder does not exist in clsIconRenderManager.Constructor!"));
    EXPECT_TRUE(missing.getPicForNameAndScalePercent("Plus", 100).isNull());
    EXPECT_TRUE(log.has("mIconsDict is NIL in " + kGetPic));

    // Braces are needed: with round brackets the line would declare a function.
    clsIconRenderManager none{QString()};
    EXPECT_TRUE(log.has("mPNGResourceFolder is NIL in clsIconRenderManager.Constructor!"));
    EXPECT_EQ(none.rasterizeFile(QFileInfo(), 100).size(), QSize(10, 10));
    EXPECT_TRUE(log.has("supplied file is NIL"));
}

TEST(IconRenderer, MaskFileNames)
{
    EXPECT_EQ(maskFileNameFor("Plus.pdf"), "Plus_MASK.PDF");
    EXPECT_EQ(maskFileNameFor("Plus_DARK.pdf"), "Plus_MASK.PDF");
    EXPECT_EQ(maskFileNameFor("Help.PDF"), "Help_MASK.PDF");
    // The first "_dark.pdf", in any letter case, is what gets replaced, so the second ".pdf" stays
    // at the end.
    EXPECT_EQ(maskFileNameFor("a_dark.pdf.pdf"), "a_MASK.PDF.pdf");
}

TEST(IconRenderer, TheProgramsIconsAreAllThereInBothAppearances)
{
    const auto renderer = modSingletonInstances::theIconRenderer();
    // Two calls must hand back the same shared renderer.
    ASSERT_EQ(renderer, modSingletonInstances::theIconRenderer());
    for (const char *name : {"Back", "Forward", "First", "Last", "Plus", "Minus", "fitWidth", "fitHeight", "fitPage",
                             "Help", "Full", "ChainLinked", "ChainUnLinked"}) {
        for (bool dark : {false, true}) {
            modV4Globals::gDarkModeOn = dark;
            // As there is no fallback to the light file, a missing dark file would show up here as
            // a wrong size.
            const QImage icon = renderer->getPicForNameAndScalePercent(name, 100);
            EXPECT_EQ(icon.size(), QSize(25, 25)) << name << (dark ? " dark" : "");
            // An icon without a mask file has no alpha channel, so this also proves that the mask
            // was found.
            EXPECT_TRUE(icon.hasAlphaChannel()) << name;
        }
    }
    modV4Globals::gDarkModeOn = false;
}
