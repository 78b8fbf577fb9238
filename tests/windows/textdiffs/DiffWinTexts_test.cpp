#include "platform/widgets/HighlightDefinition.h"
#include "windows/textdiffs/DiffWinTexts.h"

#include <gtest/gtest.h>

TEST(DiffWinTexts, CountReadsAsOneLineUpToOneAndTwoLinesAbove)
{
    const std::pair<int64_t, const char *> cases[] = {
        {0, "No text differences detected"},
        {1, "1 text difference found"},
        {2, "2 text\ndifferences found"},
        {12, "12 text\ndifferences found"},
        {12345, "12345 text\ndifferences found"},
    };
    for (const auto &[n, text] : cases)
        EXPECT_EQ(DiffWinTexts::differenceCountText(n), QString::fromUtf8(text)) << n;
}

TEST(DiffWinTexts, SubsetFontPrefixIsStripped)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Helvetica", "Helvetica"},       {"ABCDEF+Helvetica", "Helvetica"}, {"+Courier", "Courier"},
        {"Times+Roman+Bold", "Roman"},    {"ABCDEF+", ""},                   {"", ""},
    };
    for (const auto &[name, stripped] : cases)
        EXPECT_EQ(DiffWinTexts::stripSubsetFontPrefix(QString::fromUtf8(name)), QString::fromUtf8(stripped)) << name;
}

TEST(DiffWinTexts, DefinitionHasFourteenLinesAndLoadsWithFolding)
{
    const QString xml = DiffWinTexts::getQRVLLangDef();
    EXPECT_EQ(xml.count(QLatin1Char('\n')), 14);
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</highlightDefinition>\n")));
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    EXPECT_TRUE(definition.SupportsCodeBlocks());
}
