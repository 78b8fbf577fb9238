// Scale fields: written and read in one locale, with the bad texts a user or a file
// can produce.
#include "windows/controller/settings/ScaleText.h"

#include <gtest/gtest.h>
#include <limits>

using namespace modScaleText;

TEST(ScaleText, WrittenWithTwoDecimalsAndReadBackInTheSameLocale)
{
    for (const QLocale &l : {QLocale(QLocale::C), QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const QString sep = l.decimalPoint();
        EXPECT_EQ(formatScalePercent(1.0, l), "100" + sep + "00");
        EXPECT_EQ(formatScalePercent(0.125, l), "12" + sep + "50");
        EXPECT_EQ(formatScalePercent(99.9999, l), "9999" + sep + "99");  // no digit grouping
        EXPECT_EQ(formatScalePercent(0.333333, l), "33" + sep + "33");
        for (const double f : {1.0, 0.5, 0.125, 12.34, 99.9999})
            EXPECT_NEAR(*readScaleFactor(formatScalePercent(f, l), l), f, 1e-12) << qPrintable(l.name());
        // Either separator is a decimal separator.
        EXPECT_NEAR(*readScaleFactor("12.5", l), 0.125, 1e-12);
        EXPECT_NEAR(*readScaleFactor("12,5", l), 0.125, 1e-12);
        EXPECT_NEAR(*readScaleFactor(" 50 ", l), 0.5, 1e-12);
    }
    EXPECT_TRUE(formatScalePercent(std::numeric_limits<double>::quiet_NaN()).isEmpty());
}

TEST(ScaleText, UnusableTextsKeepTheAppliedScale)
{
    for (const char *text : {"", "   ", "0", "0.00", "-5", "1e999", "abc", "12.3.4", "1,2,3", "inf", "nan",
                             "100000"}) {
        EXPECT_FALSE(readScaleFactor(text, QLocale::c())) << text;
        EXPECT_FALSE(isScalePending(text, 1.0, QLocale::c())) << text;
    }
}

TEST(ScaleText, PendingOnlyBeyondAThousandthOfAPercent)
{
    const QLocale c = QLocale::c();
    EXPECT_FALSE(isScalePending("100.00", 1.0, c));
    EXPECT_TRUE(isScalePending("50", 1.0, c));
    EXPECT_FALSE(isScalePending("100.0005", 1.0, c));  // half a thousandth of a point
    EXPECT_TRUE(isScalePending("100.01", 1.0, c));
    // A stored factor with more precision than the field shows stays pending.
    EXPECT_TRUE(isScalePending(formatScalePercent(0.333333, c), 0.333333, c));
}

TEST(ScaleText, ValidatorTakesWhatTheFieldCanHold)
{
    ScaleValidator v;
    int pos = 0;
    for (QString ok : {"", "1", "9999", "9999.99", "12,5", "12.", ".5"})
        EXPECT_EQ(v.validate(ok, pos), QValidator::Acceptable) << qPrintable(ok);
    for (QString bad : {"10000", "1.234", "-5", "1e9", "abc", "1.2.3", "12,5,0"})
        EXPECT_EQ(v.validate(bad, pos), QValidator::Invalid) << qPrintable(bad);
}
