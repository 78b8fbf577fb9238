// Text records across the steps TeX takes: an accent drawn before its letter, a
// glyph drawn over the last one; real jumps still start a new record.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"

using namespace PdfFixture;
using pdflib::Document;

namespace {

std::vector<std::string> onePage(const std::string &content)
{
    return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 "
            "R /F2 6 0 R >> >> >>",
            rawStream(content),
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"};
}

std::u32string joined(const pdflib::TextRecord &r)
{
    std::u32string s;
    for (const auto &p : r.pieces)
        s += p;
    return s;
}

}  // namespace

class TextRecords : public FixtureDirTest {
protected:
    // The page text's records of a one-page file with this content, each joined.
    std::vector<std::u32string> recordsOf(const std::string &content)
    {
        writeRaw(path("t.pdf"), onePage(content));
        const Document doc = Document::open(path("t.pdf").toStdString());
        std::vector<std::u32string> got;
        for (const auto &r : doc.textRecords(0))
            got.push_back(joined(r));
        return got;
    }
};

TEST_F(TextRecords, BackStepsWithinTheLastGlyphKeepTheRecordOpen)
{
    // Accents of 333 units, each followed by a step back of its width or less (as
    // TeX places an accent over the next letter), and a bold face made by drawing
    // a letter twice. The dieresis, acute and circumflex are WinAnsi 250, 264, 210.
    const struct {
        const char *name;
        std::string content;
        std::vector<std::u32string> records;
    } cases[] = {
        {"accents", "BT /F1 12 Tf 72 700 Td [(Br\\250) 333 (oker, J\\264) 300 (er\\210) 280 (ome)] TJ ET",
         {U"Br\u00A8oker, J\u00B4er\u02C6ome"}},
        {"overstruck", "BT /F1 12 Tf 72 700 Td [(B) 667 (Bold)] TJ ET", {U"BBold"}},
        // A step back further than the last glyph is a new record, as is a change of
        // baseline or font.
        {"carriage return", "BT /F1 12 Tf 72 700 Td [(Two words) 4000 (back)] TJ ET", {U"Two words", U"back"}},
        {"lowered", "BT /F1 12 Tf 72 700 Td [(T\\250) 333] TJ 0 -3 Td (E) Tj ET", {U"T\u00A8", U"E"}},
        {"other font", "BT /F1 12 Tf 72 700 Td (J\\264) Tj 6 0 Td /F2 12 Tf (e) Tj ET", {U"J\u00B4", U"e"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordsOf(c.content), c.records);
    }
}

TEST_F(TextRecords, TextObjectsThatGoOnWhereTheLastEndedAreOneRecord)
{
    // Some generators set every glyph, or every piece of a word, as a text object of
    // its own. Helvetica's W and a are 944 and 556 units: at 12 pt the second object
    // starts 18 pt on, where the first ended.
    const struct {
        const char *name;
        std::string content;
        std::vector<std::u32string> records;
    } cases[] = {
        {"glyph by glyph", "BT /F1 12 Tf 72 700 Td (W) Tj ET BT /F1 12 Tf 83.328 700 Td (a) Tj ET "
                           "BT /F1 12 Tf 90 700 Td (ter) Tj ET",
         {U"Water"}},
        // The same within a shifted space; a word gap, another baseline, size or font
        // still part them.
        {"word gap", "BT /F1 12 Tf 72 700 Td (Wa) Tj ET BT /F1 12 Tf 96 700 Td (ter) Tj ET", {U"Wa", U"ter"}},
        {"next line", "BT /F1 12 Tf 72 700 Td (Wa) Tj ET BT /F1 12 Tf 90 686 Td (ter) Tj ET", {U"Wa", U"ter"}},
        {"other size", "BT /F1 12 Tf 72 700 Td (Wa) Tj ET BT /F1 10 Tf 90 700 Td (ter) Tj ET", {U"Wa", U"ter"}},
        {"other font", "BT /F1 12 Tf 72 700 Td (Wa) Tj ET BT /F2 12 Tf 90 700 Td (ter) Tj ET", {U"Wa", U"ter"}},
        {"shifted space", "BT /F1 12 Tf 72 700 Td (Wa) Tj ET q 1 0 0 1 0 1 cm BT /F1 12 Tf 90 699 Td (ter) Tj ET Q",
         {U"Water"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordsOf(c.content), c.records);
    }
}

TEST_F(TextRecords, WordSpacingWidensTheSpaceInsideTheRecord)
{
    // Justified text widens its spaces (Tw, or a kern after the space): the words
    // stay one record, so the page text reads one space between them, as it does
    // when the same line is set ragged. Helvetica's "Set " is 1779 units.
    const struct {
        const char *name;
        std::string content;
        std::vector<std::u32string> records;
    } cases[] = {
        {"word spacing", "BT /F1 12 Tf 3 Tw 72 700 Td (Set it wide) Tj ET", {U"Set it wide"}},
        {"justifying kern", "BT /F1 12 Tf 72 700 Td [(Set ) -400 (it ) -400 (wide)] TJ ET", {U"Set it wide"}},
        {"next object", "BT /F1 12 Tf 72 700 Td (Set ) Tj ET BT /F1 12 Tf 98.148 700 Td (wide) Tj ET", {U"Set wide"}},
        // A step of a tab stop after the space still starts a record of its own.
        {"tab stop", "BT /F1 12 Tf 72 700 Td [(Total ) -3000 (12.50)] TJ ET", {U"Total ", U"12.50"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordsOf(c.content), c.records);
    }
}

TEST_F(TextRecords, AColumnOfVerticalWritingIsOneRecord)
{
    // Japanese set in vertical writing (the UniJIS UTF-16 vertical map, the
    // library's own Japanese font): each column reads top to bottom as one record.
    const std::string column1 = "<65E5672C8A9E306E7E26>", column2 = "<4E8C884C76EE>";  // 日本語の縦, 二行目
    writeRaw(path("v.pdf"),
             {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 "
              "R >> >> >>",
              rawStream("BT /F1 14 Tf 300 700 Td " + column1 + " Tj ET BT /F1 14 Tf 280 700 Td " + column2 + " Tj ET"),
              "<< /Type /Font /Subtype /Type0 /BaseFont /Gothic /Encoding /UniJIS-UTF16-V /DescendantFonts [6 0 R] >>",
              "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Gothic /CIDSystemInfo << /Registry (Adobe) /Ordering "
              "(Japan1) /Supplement 6 >> /FontDescriptor 7 0 R >>",
              "<< /Type /FontDescriptor /FontName /Gothic /Flags 4 /FontBBox [-200 -200 1200 1200] /ItalicAngle 0 "
              "/Ascent 1000 /Descent -200 /CapHeight 700 /StemV 80 >>"});
    const Document doc = Document::open(path("v.pdf").toStdString());
    std::vector<std::u32string> got;
    for (const auto &r : doc.textRecords(0))
        got.push_back(joined(r));
    EXPECT_EQ(got, (std::vector<std::u32string>{U"日本語の縦", U"二行目"}));
}
