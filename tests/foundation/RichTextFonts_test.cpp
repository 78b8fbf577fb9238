// A page's font budget keeps its first sizes and families: once it is full, a size or
// family kept earlier is still read wherever it is declared again, in a style sheet or
// a style attribute, and only new ones are left out.
#include "foundation/RichTextBounds.h"
#include "foundation/RichTextFonts.h"
#include "foundation/RichTextSheet.h"

#include <gtest/gtest.h>

using modRichTextBounds::fonts::FontBudget;
using modRichTextBounds::fonts::kMaxFontFamilies;
using modRichTextBounds::fonts::kMaxFontSizes;
using modRichTextBounds::sheet::SheetRebuild;

TEST(RichTextFonts, AFullBudgetStillKeepsWhatItKeptBefore)
{
    static_assert(kMaxFontSizes == kMaxFontFamilies, "one fill serves both");
    const struct {
        const char *property;
        QString (*value)(int k);
    } kinds[] = {
        {"font-size", [](int k) { return QStringLiteral("%1px").arg(k + 4); }},
        {"font-family", [](int k) { return QStringLiteral("'f%1'").arg(k); }},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.property);
        const auto declaration = [&](int k) { return QString::fromLatin1(kind.property) + ": " + kind.value(k); };
        FontBudget budget;
        SheetRebuild sheet(&budget);
        for (int k = 0; k < kMaxFontSizes; ++k)
            ASSERT_EQ(sheet.declarations(declaration(k)), declaration(k)) << k;
        // Full now: the first, a middle and the last kept are read again, also in
        // another case and spacing.
        for (int k : {0, kMaxFontSizes / 2, kMaxFontSizes - 1}) {
            EXPECT_EQ(sheet.declarations(declaration(k)), declaration(k)) << k;
            EXPECT_EQ(sheet.declarations(QString::fromLatin1(kind.property).toUpper() + " :  " + kind.value(k).toUpper())
                          .toLower(),
                      declaration(k).toLower())
                << k;
        }
        EXPECT_EQ(budget.leftOut, 0);
        // A new one is left out, and what stands beside it kept.
        EXPECT_EQ(sheet.declarations(declaration(kMaxFontSizes) + "; color: red"), "color: red");
        EXPECT_EQ(budget.leftOut, 1);
    }
}

// One budget for a page's style sheet and its style attributes: a size kept in the
// sheet is kept in an attribute once the budget is full, a new one is not.
TEST(RichTextFonts, AKeptFontIsReadAgainInSheetsAndAttributes)
{
    QString sheet;
    for (int k = 0; k < kMaxFontSizes; ++k)
        sheet += QStringLiteral(".c%1 { font-size: %1px; font-family: F%1 }\n").arg(k + 1);
    const QString page = "<style>" + sheet + "</style><p><span style=\"font-size: 7px\">a</span>"
                         "<span style=\"font-family: F9\">b</span><span style=\"font-size: 99px\">c</span></p>";
    const modRichTextBounds::Bounded b = modRichTextBounds::bounded(page);
    EXPECT_TRUE(b.html.contains("<style>" + sheet + "</style>")) << b.html.left(200).toStdString();
    EXPECT_TRUE(b.html.endsWith("<p><span style=\"font-size: 7px\">a</span><span style=\"font-family: F9\">b</span>"
                                "<span>c</span></p>"))
        << b.html.right(200).toStdString();
    EXPECT_EQ(b.fontsLeftOut, 1);
}
