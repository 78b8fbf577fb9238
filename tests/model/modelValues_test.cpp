/*
 * Checks how loose input turns into model values: text into integers, variants into numbers and
 * flags, and a number into a thumbnail file name. The tests share no state, except that the locale
 * test swaps Qt's process-wide default locale and puts it back.
 */
#include "model/modelValues.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <limits>

TEST(modelValues, LeadingIntegerReadsTheStartOfTheText)
{
    struct Row { const char *text; qint64 want; };
    const Row rows[] = {
        {"7", 7}, {"2.9", 2}, {"-2.9", -2}, {"1.9", 1}, {"-1", -1}, {"", 0}, {"word", 0},
        {"  12abc", 12}, {"+5", 5}, {".5", 0}, {"3.", 3}, {"1e3", 1000}, {"1e", 1}, {"-", 0},
        {"0007", 7}, {"1,5", 1}, {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"99999999999999999999", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", std::numeric_limits<qint64>::min()},
        {"1e400", std::numeric_limits<qint64>::max()},
    };
    // An exponent counts when it has digits, so 1e3 gives 1000 while 1e stops at 1. Values beyond
    // 64 bits end at the nearest limit instead of wrapping.
    for (const Row &r : rows)
        EXPECT_EQ(modelValues::leadingInteger(QString::fromLatin1(r.text)), r.want) << r.text;
}

TEST(modelValues, LeadingIntegerIgnoresTheLocale)
{
    // A default-built QLocale copies the current default, which the last line restores. The checks
    // between are EXPECT, so a failure still reaches it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(modelValues::leadingInteger(QStringLiteral("2.9")), 2);
    // German groups digits with a dot, so a locale-aware read would give 1234 here.
    EXPECT_EQ(modelValues::leadingInteger(QStringLiteral("1.234")), 1);
    QLocale::setDefault(before);
}

TEST(modelValues, PreferenceKinds)
{
    EXPECT_EQ(modelValues::prefInteger(QVariant(qint64(5))), 5);
    EXPECT_EQ(modelValues::prefInteger(QVariant(int(-3))), -3);
    EXPECT_EQ(modelValues::prefInteger(QVariant(2.9)), 2);
    EXPECT_EQ(modelValues::prefInteger(QVariant(QStringLiteral(" 15 "))), 15);
    EXPECT_FALSE(modelValues::prefInteger(QVariant(QStringLiteral("abc"))));
    EXPECT_FALSE(modelValues::prefInteger(QVariant(1e300)));
    EXPECT_FALSE(modelValues::prefInteger(QVariant(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(modelValues::prefInteger(QVariant()));
    // QVariant itself would convert true to 1; a flag is refused as a number all the same.
    EXPECT_FALSE(modelValues::prefInteger(QVariant(true)));

    EXPECT_EQ(modelValues::prefReal(QVariant(1.5)), 1.5);
    EXPECT_EQ(modelValues::prefReal(QVariant(qint64(2))), 2.0);
    EXPECT_EQ(modelValues::prefReal(QVariant(QStringLiteral("0.25"))), 0.25);
    EXPECT_FALSE(modelValues::prefReal(QVariant(QStringLiteral("fast"))));
    EXPECT_FALSE(modelValues::prefReal(QVariant(false)));

    EXPECT_EQ(modelValues::prefBool(QVariant(true)), true);
    EXPECT_EQ(modelValues::prefBool(QVariant(QStringLiteral("false"))), false);
    EXPECT_EQ(modelValues::prefBool(QVariant(qint64(1))), true);
    EXPECT_FALSE(modelValues::prefBool(QVariant(QStringLiteral("yes"))));
    EXPECT_FALSE(modelValues::prefBool(QVariant(0.5)));
}

TEST(modelValues, ThumbnailFileNames)
{
    // Zeros pad the number to ten digits: nine before 7, seven before 123.
    EXPECT_EQ(modelValues::thumbnailFileName(7), QStringLiteral("0000000007.png"));
    EXPECT_EQ(modelValues::thumbnailFileName(123), QStringLiteral("0000000123.png"));
}
