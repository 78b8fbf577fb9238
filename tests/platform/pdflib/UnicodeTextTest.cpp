// Text in an embedded Unicode font: written, read back as the same characters, and
// placed with the advances the writer reports, so a layout made from them fits.
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfText.h"
#include "platform/pdflib/PdfWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <numeric>

namespace {

const char *const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string utf8Of(const pdflib::TextRecord &r)
{
    std::string out;
    for (const std::u32string &p : r.pieces)
        out += QString::fromUcs4(p.data(), qsizetype(p.size())).toStdString();
    return out;
}

}  // namespace

TEST(UnicodeText, WrittenInAnEmbeddedFontAndReadBackWithItsAdvances)
{
    ASSERT_TRUE(QFileInfo(QString::fromLatin1(kDejaVu)).isFile()) << "scripts/install-deps.sh installs fonts-dejavu-core";
    QTemporaryDir dir;
    const std::string file = dir.filePath("u.pdf").toStdString();
    const std::string line = "Größe ελληνικά кириллица €";
    std::vector<double> advances;
    {
        pdflib::Writer writer;
        const std::string font = writer.unicodeFont(kDejaVu);
        EXPECT_EQ(writer.unicodeFont(kDejaVu), font);  // one resource per file
        EXPECT_THROW(writer.unicodeFont("/no/such/font.ttf"), pdflib::PdfError);
        advances = writer.advances(font, 20, line);
        EXPECT_EQ(advances.size(), QString::fromStdString(line).toUcs4().size());
        for (double a : advances)
            EXPECT_GT(a, 0);
        // A base-14 font keeps its Windows-1252 text.
        const std::string helvetica = writer.font("Helvetica");
        EXPECT_EQ(writer.text(helvetica, 12, 1, 2, "Größe"), pdflib::Writer::textLine(helvetica, 12, 1, 2, "Größe"));
        EXPECT_EQ(writer.advances(helvetica, 12, "Gr"), writer.textAdvances("Helvetica", 12, "Gr"));

        pdflib::PageSpec page;
        page.content = writer.text(font, 20, 72, 700, line);
        writer.addPage(page);
        writer.save(file);
    }
    const pdflib::Document doc = pdflib::Document::open(file);
    const std::vector<pdflib::TextRecord> records = doc.textRecords(0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(utf8Of(records[0]), line);
    EXPECT_NE(records[0].fontName.find("DejaVu"), std::string::npos) << records[0].fontName;
    // The drawn width is the sum of the advances (the font's widths went in with it).
    const double width = std::accumulate(advances.begin(), advances.end(), 0.0);
    EXPECT_NEAR(records[0].textWidth, width, 1.0);
}

TEST(UnicodeText, LigaturesAndGlyphsWithoutAMapReadAsTheirLetters)
{
    // A word set with a ligature character is the word; a font embedded without the
    // PDF's character map (as many print workflows write them) still names its
    // glyphs in its own Unicode table, so a changed digit there is a changed digit,
    // not one unknown character in place of another.
    ASSERT_TRUE(QFileInfo(QString::fromLatin1(kDejaVu)).isFile());
    QTemporaryDir dir;
    const QString mapped = dir.filePath("mapped.pdf"), unmapped = dir.filePath("unmapped.pdf");
    {
        pdflib::Writer writer;
        const std::string font = writer.unicodeFont(kDejaVu);
        pdflib::PageSpec page;
        page.content = writer.text(font, 20, 72, 700, "\xEF\xAC\x81nal \xEF\xAC\x82ow") +
                       writer.text(font, 20, 72, 650, "Unit price 12.60");
        writer.addPage(page);
        pdflib::SaveOptions plain;
        plain.compress = false;
        writer.save(mapped.toStdString(), plain);
    }
    {
        QFile in(mapped);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // The same length, so the cross-reference still holds: the font has no map.
        ASSERT_TRUE(bytes.contains("/ToUnicode"));
        bytes.replace("/ToUnicode", "/ToUnicodX");
        QFile out(unmapped);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    for (const QString &file : {mapped, unmapped}) {
        SCOPED_TRACE(file.toStdString());
        const std::vector<pdflib::TextRecord> records = pdflib::Document::open(file.toStdString()).textRecords(0);
        std::vector<std::string> texts;
        for (const pdflib::TextRecord &r : records)
            texts.push_back(utf8Of(r));
        EXPECT_EQ(texts, (std::vector<std::string>{"final flow", "Unit price 12.60"}));
    }
}
