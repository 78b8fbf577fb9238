// Pages whose text is one line of hundreds of thousands of characters (one string
// shown at once, and codes each mapped to eight characters): both panes hold the
// whole text, cut into rows no longer than the pane lays out at once, with the
// change marked where it lies; nothing of the documents is read on the main thread.
#include "TextDiffsTestSupport.h"

#include "EventLoopWait.h"
#include "MainThreadReadWatch.h"
#include "fixtures/LongTextFixtures.h"

#include <QTextBlock>
#include <cstring>

namespace {

// Under the sanitizers the pages' pictures and texts take ten times as long: a tenth of
// the line, still many rows long, shows the same.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kCodes = 4'000;
constexpr int kChangedAt = 12'347;
#else
constexpr int kCodes = 40'000;
constexpr int kChangedAt = 123'457;
#endif
constexpr int kCharacters = 8 * kCodes;

// The page's text as read: a run's text is trimmed, so the last unit's space goes.
QString repeatedUnit(int characters)
{
    const QString unit = QString::fromLatin1(PdfFixture::longTextUnit());
    QString text;
    text.reserve(characters);
    while (text.size() < characters)
        text += unit;
    text.truncate(characters);
    return text.trimmed();
}

int64_t longestRow(const CustomScrollableEditField &pane)
{
    int64_t longest = 0;
    for (QTextBlock b = pane.EditField().document()->begin(); b.isValid(); b = b.next())
        longest = std::max<int64_t>(longest, b.length() - 1);
    return longest;
}

}  // namespace

TEST_F(TextDiffsWindowTest, AOneLinePageOfHundredsOfThousandsOfCharactersIsShownWholeInBoundedRowsWithItsChange)
{
    const QString a = dir.filePath(QStringLiteral("string.pdf")), b = dir.filePath(QStringLiteral("codes.pdf"));
    ASSERT_TRUE(PdfFixture::writeLongStringPage(a, kCharacters, kChangedAt));
    ASSERT_TRUE(PdfFixture::writeMappedCodesPage(b, kCodes));
    loadPair(a, b);
    const support::MainThreadReadWatch reads;
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));

    QString left = repeatedUnit(kCharacters);
    left[kChangedAt] = QLatin1Char('X');
    EXPECT_TRUE(w.EditFieldLeft().Text() == left);
    EXPECT_TRUE(w.EditFieldRight().Text() == repeatedUnit(kCharacters));
    for (const CustomScrollableEditField *pane : {&w.EditFieldLeft(), &w.EditFieldRight()}) {
        EXPECT_EQ(pane->lineCount(), 1);
        EXPECT_LE(longestRow(*pane), PaneTextMap::kRowUnits);
        EXPECT_GE(pane->EditField().textMap().rowCount(), (kCharacters - 1) / PaneTextMap::kRowUnits);
    }
    // The one changed character, marked where it lies, with its line tinted.
    ASSERT_EQ(w.DiffProcessor().CharDiffs()->size(), 1);
    const WexDiff::Difference d = w.DiffProcessor().CharDiffs(0);
    EXPECT_EQ(d.LeftStart(), kChangedAt);
    EXPECT_EQ(d.LeftCount(), 1);
    EXPECT_EQ(w.EditFieldLeft().EditField().highlightCount(), 1);
    EXPECT_EQ(reads.outside(), 0) << reads.what();
}
