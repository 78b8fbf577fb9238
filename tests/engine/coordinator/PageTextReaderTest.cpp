// The shown pair's texts, read on the reader's thread: each page is limited to its own
// crop box when asked to be.
#include "engine/coordinator/PageTextReader.h"

#include "EventLoopWait.h"
#include "fixtures/PageInputFixtures.h"
#include "pdf/clsPageText.h"

#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString textOf(const PageTextReader::Text &t) { return t.text ? t.text->getText() : QStringLiteral("(none) ") + t.failure; }

}  // namespace

// The words lie above either crop box given here: a page cropped below them shows none of
// them once the text is limited to the crop, whichever of the two pages it is.
TEST(PageTextReaderTest, EachPageIsLimitedToItsOwnCropBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain.pdf"), cropped = dir.filePath("cropped.pdf");
    PdfFixture::InputsPage page;
    PdfFixture::writeInputsPage(plain, page);
    page.pageKeys = "/CropBox [0 0 612 400]";
    PdfFixture::writeInputsPage(cropped, page);

    const struct {
        const char *name;
        QString pdf1, pdf2;
        bool limit;
        bool words1, words2;
    } cases[] = {
        {"PDF 2 cropped", plain, cropped, true, true, false},
        {"PDF 1 cropped", cropped, plain, true, false, true},
        {"the crop not applied", cropped, cropped, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QObject target;
        std::optional<std::pair<QString, QString>> answer;
        PageTextReader reader(&target, [&](qint64, const PageTextReader::Text &t1, const PageTextReader::Text &t2) {
            answer.emplace(textOf(t1), textOf(t2));
        });
        reader.ask(1, {c.pdf1, std::nullopt, 1, {}}, {c.pdf2, std::nullopt, 1, {}}, c.limit);
        ASSERT_TRUE(testsupport::waitFor([&] { return answer.has_value(); }, 60000));
        EXPECT_EQ(answer->first.contains("Same words here"), c.words1) << qPrintable(answer->first);
        EXPECT_EQ(answer->second.contains("Same words here"), c.words2) << qPrintable(answer->second);
    }
}
