// A streamed file whose objects lie further in than a cross-reference table's ten
// digits reach ends with a cross-reference stream instead, which MuPDF and qpdf read
// without repairing anything. The limit is lowered here: a test does not write 10 GB.
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMessages.h"
#include "platform/pdflib/writing/PdfStreamedFile.h"
#include "platform/pdflib/PdfText.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three pages with a line of text each; object 6 is left out (a free row).
void writeDocument(pdflib::detail::StreamedFile &file)
{
    file.object(1, "<</Type/Catalog/Pages 2 0 R>>");
    file.object(2, "<</Type/Pages/Count 3/Kids[3 0 R 4 0 R 5 0 R]>>");
    file.object(7, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
    std::string padding(300, ' ');  // so the later objects lie past the lowered limit
    file.object(8, "<</Padding(" + padding + ")>>");
    for (int page = 0; page < 3; ++page) {
        const std::string content = "BT /F 24 Tf 72 700 Td (page " + std::to_string(page + 1) + ") Tj ET";
        file.streamObject(9 + page, "<</Length " + std::to_string(content.size()) + ">>",
                          reinterpret_cast<const unsigned char *>(content.data()), content.size());
        file.object(3 + page, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F 7 0 R>>>>"
                              "/Contents " + std::to_string(9 + page) + " 0 R>>");
    }
    file.object(12, "<</Title(cross-references)>>");
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string pageText(const pdflib::Document &doc, int index)
{
    std::string text;
    for (const pdflib::TextRecord &r : doc.textRecords(index))
        for (const std::u32string &piece : r.pieces)
            for (const char32_t c : piece)
                text += c < 128 ? char(c) : '?';
    return text;
}

}  // namespace

TEST(StreamedFileXref, ObjectsPastTheTableLimitGetACrossReferenceStream)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("qpdf").isEmpty()) << "scripts/install-deps.sh installs qpdf";
    QTemporaryDir dir;
    // The limit against the furthest object: a table while every offset fits, a
    // stream as soon as one does not.
    struct Case {
        const char *what;
        uint64_t limit;
        bool stream;
    };
    const Case cases[] = {
        {"every offset in ten digits", pdflib::detail::StreamedFile::kTableOffsetLimit, false},
        {"objects past the limit", 200, true},
        {"only the last object past it", 0, true},  // set below: one less than its offset
        {"the last object right at the limit", 0, false},
    };
    // Where the furthest object, the information dictionary, begins.
    uint64_t furthest = 0;
    {
        pdflib::detail::StreamedFile probe(dir.filePath("probe.pdf").toStdString(), "probe");
        writeDocument(probe);
        probe.finish(13, 1, 12);
        const QByteArray bytes = bytesOf(dir.filePath("probe.pdf"));
        furthest = uint64_t(bytes.indexOf("12 0 obj"));
        ASSERT_GT(furthest, 300u);
    }
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.limit == 0)
            c.limit = c.stream ? furthest - 1 : furthest;
        const QString path = dir.filePath("xref.pdf");
        {
            pdflib::detail::StreamedFile file(path.toStdString(), "xref", c.limit);
            writeDocument(file);
            file.finish(13, 1, 12);
        }
        const QByteArray bytes = bytesOf(path);
        EXPECT_EQ(bytes.contains("/Type/XRef"), c.stream);
        EXPECT_EQ(bytes.contains("\nxref\n"), !c.stream);
        EXPECT_TRUE(bytes.endsWith("%%EOF\n"));

        std::vector<std::string> messages;
        const pdflib::MessageHandler handler = [&](pdflib::MessageKind, const std::string &m) { messages.push_back(m); };
        {
            const pdflib::MessageScope scope(&handler);
            const pdflib::Document doc = pdflib::Document::open(path.toStdString());
            ASSERT_EQ(doc.pageCount(), 3);
            for (int page = 0; page < 3; ++page)
                EXPECT_NE(pageText(doc, page).find("page " + std::to_string(page + 1)), std::string::npos);
        }
        EXPECT_TRUE(messages.empty()) << "MuPDF: " << messages.front();

        QProcess qpdf;
        qpdf.start("qpdf", {"--check", path});
        ASSERT_TRUE(qpdf.waitForFinished(20000));
        const QString said = QString::fromUtf8(qpdf.readAll());
        EXPECT_EQ(qpdf.exitCode(), 0) << said.toStdString();
        EXPECT_FALSE(said.contains("reconstruct", Qt::CaseInsensitive)) << said.toStdString();
        EXPECT_FALSE(said.contains("WARNING", Qt::CaseInsensitive)) << said.toStdString();
    }
}
