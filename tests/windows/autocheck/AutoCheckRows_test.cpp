// The rows of the all-pages check list as values: texts in the C and German locales,
// the number a text begins with, the order of each column, the hotkeys' targets, and
// the pairs that could not be compared.
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "windows/autocheck/AutoCheckListModel.h"

#include <QColor>
#include <QLocale>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

AutoCheckRow rowOf(qint64 page, double share, qint64 pixels, const QLocale &locale = QLocale::c())
{
    clsAutoCheckResult r;
    r.mCurrentPage = page;
    r.mPercentDiffs = share;
    r.mNumDiffs = pixels;
    r.mNumPages = 12;
    return AutoCheckRow::fromResult(r, locale);
}

struct TextCase {
    double share;
    const char *c, *german;
    double shown;
};

}  // namespace

TEST(AutoCheckRows, PercentTextsAndTheNumberTheyShowInBothLocales)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const TextCase cases[] = {
        {0, "0", "0", 0},
        {0.004, "0.4 %", "0,4 %", 0.4},
        {0.00123, "0.123 %", "0,123 %", 0.123},
        {0.00001, "0.001 %", "0,001 %", 0.001},
        {0.5, "50.0 %", "50,0 %", 50},
        {0.1234, "12.3 %", "12,3 %", 12.3},
        {1, "100 %", "100 %", 100},
    };
    for (const TextCase &t : cases) {
        const AutoCheckRow c = rowOf(3, t.share, 7);
        EXPECT_EQ(c.percentText, QString(t.c)) << t.share;
        EXPECT_DOUBLE_EQ(c.shownPercent, t.shown) << t.share;
        EXPECT_DOUBLE_EQ(c.percentTag, t.share);
        EXPECT_FALSE(c.failed);
        const AutoCheckRow g = rowOf(3, t.share, 7, german);
        EXPECT_EQ(g.percentText, QString(t.german)) << t.share;
        EXPECT_DOUBLE_EQ(g.shownPercent, t.shown) << t.share;
    }
    // Read with the other locale's mark, a German text stops at its comma.
    EXPECT_DOUBLE_EQ(modAutoCheckRows::leadingNumber("0,4 %", QLocale::c()), 0);
    EXPECT_DOUBLE_EQ(modAutoCheckRows::leadingNumber("  12.5 % more"), 12.5);
    EXPECT_DOUBLE_EQ(modAutoCheckRows::leadingNumber(""), 0);
    EXPECT_DOUBLE_EQ(modAutoCheckRows::leadingNumber("abc"), 0);
    EXPECT_DOUBLE_EQ(modAutoCheckRows::leadingNumber("7."), 7);
}

TEST(AutoCheckRows, PairsThatCouldNotBeComparedAreErrorRowsNeverAPercentage)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto &[share, pixels] : {std::pair{-1.0, qint64(-1)}, std::pair{nan, qint64(5)},
                                        std::pair{0.2, qint64(-1)}, std::pair{-0.5, qint64(0)}}) {
        const AutoCheckRow r = rowOf(4, share, pixels);
        EXPECT_TRUE(r.failed) << share << " " << pixels;
        EXPECT_EQ(r.percentText, QString("Error"));
        EXPECT_FALSE(r.hasDifferences());
        EXPECT_LT(r.shownPercent, 0);
    }
    clsAutoCheckListModel model;
    model.addRow(rowOf(1, -1, -1));
    EXPECT_EQ(model.cellText(0, 0), QString("1"));
    EXPECT_EQ(model.cellText(0, 1), QString("Error"));
    EXPECT_EQ(model.cellText(0, 2), QString("Error"));
    modV4Globals::gDarkModeOn = false;
    const QColor colour = model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>();
    EXPECT_EQ(colour, modV4Globals::getRedColor());
    EXPECT_NE(colour, modV4Globals::getGreenColor());

    // The reason a pair could not be rendered is its row's tool tip; a compared row has none.
    clsAutoCheckResult refused;
    refused.mCurrentPage = 2;
    refused.mPercentDiffs = -1;
    refused.mNumDiffs = -1;
    refused.mFailure = QStringLiteral("page 2 takes more than 20 s of processor time to draw: it is taken as damaged");
    model.addRow(AutoCheckRow::fromResult(refused));
    model.addRow(rowOf(3, 0.25, 40));
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(model.data(model.index(1, column), Qt::ToolTipRole).toString(), refused.mFailure) << column;
        EXPECT_FALSE(model.data(model.index(2, column), Qt::ToolTipRole).isValid()) << column;
    }
}

TEST(AutoCheckRows, EveryCellTakesItsRowsColourInBothAppearances)
{
    clsAutoCheckListModel model;
    // 0, 0.05 %, 0.1 %, 0.2 %, 0.65 % and 30 %.
    for (const double share : {0.0, 0.0005, 0.001, 0.002, 0.0065, 0.3})
        model.addRow(rowOf(model.rowCount() + 1, share, 1234567));
    auto colour = [&](int row, int col) { return model.data(model.index(row, col), Qt::ForegroundRole).value<QColor>(); };
    for (const bool dark : {false, true}) {
        modV4Globals::gDarkModeOn = dark;
        EXPECT_EQ(colour(0, 0).rgb(), dark ? 0xFF00CC4Au : 0xFF007233u);
        EXPECT_EQ(colour(1, 2).rgb(), dark ? 0xFFE4E4E4u : 0xFF898989u);
        EXPECT_EQ(colour(2, 1).rgb(), dark ? 0xFFE4E4E4u : 0xFF898989u);
        EXPECT_NEAR(colour(3, 0).hsvSaturationF(), 0.55, 0.01);
        EXPECT_EQ(colour(3, 0).hsvHue(), 0);
        EXPECT_NEAR(colour(4, 2).hsvSaturationF(), 1.0, 0.01);
        EXPECT_NEAR(colour(5, 1).hsvSaturationF(), 1.0, 0.01);
    }
    modV4Globals::gDarkModeOn = false;
    // No thousands separators; the page column is right-aligned.
    EXPECT_EQ(model.cellText(0, 2), QString("1234567"));
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
}

TEST(AutoCheckRows, ColumnsSortByTheirNumbers)
{
    using modAutoCheckRows::compareRows;
    // Pages and pixels by value, not text; the same shown percentage is equal.
    EXPECT_EQ(compareRows(rowOf(10, 0, 0), rowOf(9, 0, 0), 0), 1);
    EXPECT_EQ(compareRows(rowOf(9, 0, 0), rowOf(10, 0, 0), 0), -1);
    // A page listed twice is equal to itself, so sorting stays a strict order.
    EXPECT_EQ(compareRows(rowOf(4, 0, 0), rowOf(4, 0.5, 0), 0), 0);
    EXPECT_EQ(compareRows(rowOf(1, 0.12341, 0), rowOf(2, 0.12349, 0), 1), 0);
    EXPECT_EQ(compareRows(rowOf(1, 0.2, 0), rowOf(2, 0.05, 0), 1), 1);
    EXPECT_EQ(compareRows(rowOf(1, 0, 1000), rowOf(2, 0, 999), 2), 1);
    EXPECT_EQ(compareRows(rowOf(1, 0, 999), rowOf(2, 0, 999), 2), 0);
    // An error row sorts below every compared pair.
    EXPECT_EQ(compareRows(rowOf(1, -1, -1), rowOf(2, 0, 0), 1), -1);
    EXPECT_EQ(compareRows(rowOf(1, -1, -1), rowOf(2, 0, 0), 2), -1);

    clsAutoCheckListModel model;
    for (const auto &[page, share] : {std::pair{9, 0.3}, {10, 0.0}, {1, 0.5}, {2, -1.0}, {3, 0.0}})
        model.addRow(rowOf(page, share, share < 0 ? -1 : qint64(share * 1000)));
    auto pages = [&] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.cellText(r, 0);
        return out.join(',');
    };
    model.sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(pages(), QString("1,2,3,9,10"));
    model.sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(pages(), QString("1,9,3,10,2"));  // equal zeros keep their order
    model.sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(pages(), QString("2,3,10,9,1"));
}

TEST(AutoCheckRows, HotkeyTargetsNeverWrapAndSkipRowsWithoutDifferences)
{
    using modAutoCheckRows::nearestRowWithDifferences;
    using modAutoCheckRows::stepRow;
    EXPECT_EQ(stepRow(-1, 5, true), -1);
    EXPECT_EQ(stepRow(0, 5, false), -1);
    EXPECT_EQ(stepRow(4, 5, true), -1);
    EXPECT_EQ(stepRow(2, 5, true), 3);
    EXPECT_EQ(stepRow(2, 5, false), 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Row 3's share shows as 0.0 % but is above 0; NaN and errors are passed over.
    const std::vector<AutoCheckRow> rows{rowOf(1, 0.2, 5), rowOf(2, 0, 0), rowOf(3, nan, 3), rowOf(4, 1e-9, 1),
                                         rowOf(5, -1, -1), rowOf(6, 0, 0)};
    EXPECT_EQ(nearestRowWithDifferences(rows, 1, true), 3);
    EXPECT_EQ(nearestRowWithDifferences(rows, 3, true), -1);
    EXPECT_EQ(nearestRowWithDifferences(rows, 5, false), 3);
    EXPECT_EQ(nearestRowWithDifferences(rows, 3, false), 0);
    EXPECT_EQ(nearestRowWithDifferences(rows, 0, false), -1);
    EXPECT_EQ(nearestRowWithDifferences(rows, -1, true), -1);
}

// The model keeps each row packed, its texts once: every row reads back as it was added,
// in any order the columns sort it, and rows of the same percentage share one text.
TEST(AutoCheckRows, RowsReadBackAsTheyWereAddedAndShareTheirTexts)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    clsAutoCheckResult refused;
    refused.mCurrentPage = 5;
    refused.mPercentDiffs = -1;
    refused.mNumDiffs = -1;
    refused.mFailure = QStringLiteral("page 5 could not be read");
    AutoCheckRow odd = rowOf(8, 0.5, 9);
    odd.shownPercent = 7;  // a text and a number not made by fromResult are kept as they are
    const std::vector<AutoCheckRow> added{rowOf(1, 0.004, 7),        rowOf(2, 0.004, 7, german), rowOf(3, 0, 0),
                                          rowOf(4, nan, 3),          AutoCheckRow::fromResult(refused),
                                          rowOf(6, 0.004, 8),        rowOf(7, -0.0, 0),          odd};
    clsAutoCheckListModel model;
    for (const AutoCheckRow &r : added)
        model.addRow(r);
    const auto sameRow = [](const AutoCheckRow &a, const AutoCheckRow &b) {
        return a.page == b.page && a.percentText == b.percentText &&
            std::bit_cast<quint64>(a.percentTag) == std::bit_cast<quint64>(b.percentTag) && a.pixelTag == b.pixelTag &&
            std::bit_cast<quint64>(a.shownPercent) == std::bit_cast<quint64>(b.shownPercent) && a.failed == b.failed &&
            a.failure == b.failure;
    };
    for (const int column : {-1, 2, 1, 0}) {
        if (column >= 0)
            model.sortByColumn(column, Qt::DescendingOrder);
        ASSERT_EQ(model.rowCount(), int(added.size()));
        for (int i = 0; i < model.rowCount(); ++i) {
            const AutoCheckRow r = model.row(i);
            const AutoCheckRow &want = added[size_t(r.page - 1)];
            EXPECT_TRUE(sameRow(r, want)) << column << " " << r.page;
            EXPECT_EQ(model.rowHasDifferences(i), want.hasDifferences()) << r.page;
            EXPECT_EQ(model.cellText(i, 1), want.percentText);
        }
    }
    // The C and German texts of 0.4 %, "0" (of 0 and of -0), "Error" (of both rows in
    // error), 50.0 % with its own number; and the one reason.
    EXPECT_EQ(model.textsKept(), 6u);

    clsAutoCheckListModel many;
    for (qint64 page = 1; page <= 100000; ++page)
        many.addRow(rowOf(page, 0, 0));
    EXPECT_EQ(many.textsKept(), 1u);
    EXPECT_TRUE(sameRow(many.row(99999), rowOf(100000, 0, 0)));
    many.removeAllRows();
    EXPECT_EQ(many.textsKept(), 0u);

    // Rows of one result share it, but never a page's upper half.
    clsAutoCheckListModel wide;
    const qint64 far = (qint64(1) << 40) + 3;
    const std::vector<qint64> pages{far, 3, far + 1, -2, 4};
    for (const qint64 page : pages)
        wide.addRow(rowOf(page, 0, 0));
    for (int i = 0; i < wide.rowCount(); ++i) {
        EXPECT_EQ(wide.row(i).page, pages[size_t(i)]);
        EXPECT_EQ(wide.cellText(i, 0), QString::number(pages[size_t(i)]));
    }
}
