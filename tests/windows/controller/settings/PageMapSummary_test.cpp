// The summary under "Map Pages" and the split-pages rotation rule.
#include "model/clsPageMap.h"
#include "windows/controller/settings/PageMapSummary.h"

#include "foundation/modV4Globals.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace modPageMapSummary;

TEST(PageMapSummary, TwoLinesWithSingularAndPlural)
{
    clsPageMap one(1, 1), two(2, 2);
    // PDF 1's page split into its halves: two mapped pages.
    auto halves = std::make_shared<clsVirtualPageList>();
    for (qint64 side : {1, 2})
        halves->push_back(std::make_shared<clsVirtualPage>(1, 1, side));
    one.setVirtualPages(halves);
    EXPECT_EQ(mappingStatsText(one, two),
              "PDF 1: 1 PDF page; 2 mapped pages\nPDF 2: 2 PDF pages; 2 mapped pages");
    EXPECT_TRUE(one.areAnyPagesSplit());
}

TEST(PageMapSummary, RotationRule)
{
    EXPECT_EQ(rotationRuleFor(false, 90), RotationRule::EnablePopup);
    EXPECT_EQ(rotationRuleFor(false, 0), RotationRule::EnablePopup);
    EXPECT_EQ(rotationRuleFor(true, 0), RotationRule::DisablePopup);
    EXPECT_EQ(rotationRuleFor(true, 270), RotationRule::ResetToZero);
    EXPECT_EQ(splitPagesExplanation(2), "Rotation of PDF 2 will be reset to 0\u00B0.");
}

// The summary in the control window's box (251 x 32, its words wrapped): two short lines
// at the label's own size; millions of pages in a smaller size that still fits the box,
// and a short text after them at the own size again.
TEST(PageMapSummary, TheSummaryFitsItsBoxWhateverTheCount)
{
    QLabel label;
    label.setGeometry(25, 148, 251, 32);
    label.setWordWrap(true);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setFont(modV4Globals::smallSystemFont());
    const QFont own = label.font();
    const QString shortText = "PDF 1: 3 PDF pages; 3 mapped pages\nPDF 2: 3 PDF pages; 3 mapped pages";
    const QString longText =
        "PDF 1: 2000000 PDF pages; 2000000 mapped pages\nPDF 2: 2000000 PDF pages; 2000000 mapped pages";
    const struct {
        const QString &text;
        bool ownSize;
    } cases[] = {{shortText, true}, {longText, false}, {shortText, true}};
    for (const auto &c : cases) {
        showMappingStats(label, c.text);
        EXPECT_EQ(label.text(), c.text);
        EXPECT_LE(label.heightForWidth(label.width()), label.height()) << qPrintable(c.text);
        EXPECT_EQ(label.font() == own, c.ownSize) << label.font().pointSizeF();
    }
}
