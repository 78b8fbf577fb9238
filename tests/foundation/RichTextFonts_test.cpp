// A page's font budget keeps its first sizes and families: once it is full, a size or
// family kept earlier is still read wherever it is declared again, in a style sheet, a
// style attribute or the face of <font>, and only new ones are left out.
#include "foundation/RichTextFonts.h"
#include "foundation/RichTextTags.h"

#include <gtest/gtest.h>

using modRichTextBounds::fonts::FontBudget;
using modRichTextBounds::fonts::kMaxFontFamilies;
using modRichTextBounds::fonts::kMaxFontSizes;

namespace {

// A declaration as the budget has it read, in words a failure shows.
std::string readBy(FontBudget &budget, const QString &declaration)
{
    return budget.declarations(declaration).toStdString();
}

}  // namespace

TEST(RichTextFonts, AFullBudgetStillKeepsWhatItKeptBefore)
{
    static_assert(kMaxFontSizes == kMaxFontFamilies, "one fill serves both");
    const struct {
        const char *property;
        QString (*value)(int k);
    } kinds[] = {
        {"font-size", [](int k) { return QStringLiteral("%1px").arg(k + 4); }},
        {"font-family", [](int k) { return QStringLiteral("\"f%1\"").arg(k); }},
        {"font", [](int k) { return QStringLiteral("%1px \"f%1\"").arg(k + 4); }},  // both at once
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.property);
        const auto declaration = [&](int k, bool otherwise = false) {
            return QString::fromLatin1(kind.property) + (otherwise ? ":  " + kind.value(k).toUpper() + " " : ": " + kind.value(k));
        };
        FontBudget budget;
        for (int k = 0; k < kMaxFontSizes; ++k)
            ASSERT_EQ(readBy(budget, declaration(k)), declaration(k).toStdString()) << k;
        // Full now: the first, a middle and the last kept are read again, also in
        // another case and spacing.
        for (int k : {0, kMaxFontSizes / 2, kMaxFontSizes - 1}) {
            EXPECT_EQ(readBy(budget, declaration(k)), declaration(k).toStdString()) << k;
            EXPECT_EQ(readBy(budget, declaration(k, true)), declaration(k, true).toStdString()) << k;
        }
        EXPECT_EQ(budget.leftOut, 0);
        // A new one is left out.
        EXPECT_EQ(readBy(budget, declaration(kMaxFontSizes)), ("x-" + declaration(kMaxFontSizes)).toStdString());
        EXPECT_EQ(budget.leftOut, 1);
    }
}

// The same in a style sheet and in a tag: a kept size in a style attribute, a kept
// family as the face of <font>.
TEST(RichTextFonts, AKeptFontIsReadAgainInSheetsAndTags)
{
    FontBudget budget;
    QString sheet;
    for (int k = 0; k < kMaxFontSizes; ++k)
        sheet += QStringLiteral(".c%1 { font-size: %1px; font-family: F%1 }\n").arg(k + 1);
    ASSERT_EQ(budget.sheet(sheet), sheet);
    const QString page = QStringLiteral("<span style=\"font-size: 7px\">a</span><font face=\"F9\">b</font>"
                                        "<font face=\"New\">c</font>");
    modRichTextBounds::tags::TagReader reader(page);
    qsizetype at = 0;
    QStringList read;
    while ((at = page.indexOf(u'<', at)) >= 0) {
        const modRichTextBounds::tags::Tag tag = reader.read(at + 1);
        const QString bounded = budget.tag(page, at, tag);
        read << (bounded.isNull() ? page.sliced(at, tag.end - at) : bounded);
        at = tag.end;
    }
    EXPECT_EQ(read, QStringList({"<span style=\"font-size: 7px\">", "</span>", "<font face=\"F9\">", "</font>",
                                 "<font x-face=\"New\">", "</font>"}));
    EXPECT_EQ(budget.leftOut, 1);
}
