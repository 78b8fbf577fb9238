// The coordinate read-outs in each unit, with the user's decimal separator.
#include "windows/pickers/PickerLabels.h"

#include <gtest/gtest.h>

using modPickerLabels::getUOMSpecificStringFromValue;
using modPickerLabels::labelText;

// Each row gives a length in points, the unit's number and the exact text expected. In unit 1 the
// whole part counts twelves and the rest follows the p: 30.5 is 2 x 12 + 6.5, so 2p6.5. A negative
// value keeps one minus in front of the whole, as in -2p6.5. 28.34645222890516 points is 72 /
// 2.54, one centimetre. Units outside 0 to 4 give an empty text.
TEST(PickerLabels, ValuesInEachUnit)
{
    const QLocale c = QLocale::c();
    const struct {
        double points;
        qint64 uom;
        const char *text;
    } cases[] = {
        {72, 0, "72.000"},         {144, 0, "144.000"},     {-3.25, 0, "-3.250"},
        {72, 2, "1.00000"},        {28.34645222890516, 3, "10.000"}, {28.34645222890516, 4, "1.0000"},
        {72, 3, "25.400"},         {30, 1, "2p6"},          {30.5, 1, "2p6.5"},
        {7.4, 1, "0p7.4"},         {24, 1, "2p0"},          {-30.5, 1, "-2p6.5"},
        {72, 5, ""},               {72, -1, ""},
    };
    for (const auto &x : cases) {
        SCOPED_TRACE(x.text);
        EXPECT_EQ(getUOMSpecificStringFromValue(x.points, x.uom, c), QString::fromLatin1(x.text));
    }
}

TEST(PickerLabels, LabelsWithTheirSuffix)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(labelText({72, 144}, 0, c), "X: 72.000 pts   Y: 144.000 pts");
    EXPECT_EQ(labelText({72, 144}, 2, c), "X: 1.00000 in   Y: 2.00000 in");
    EXPECT_EQ(labelText({30, 30.5}, 1, c), "X: 2p6   Y: 2p6.5");
    // An unknown unit empties both values and suffixes, yet the X: and Y: captions and the spaces
    // between them stay.
    EXPECT_EQ(labelText({30, 30.5}, 5, c), "X:    Y: ");
}

TEST(PickerLabels, CommaLocale)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The thousands get no group separator, though German would write 1.234,5.
    EXPECT_EQ(labelText({72, 1234.5}, 0, german), "X: 72,000 pts   Y: 1234,500 pts");
    EXPECT_EQ(labelText({28.34645222890516, 72}, 4, german), "X: 1,0000 cm   Y: 2,5400 cm");
    EXPECT_EQ(labelText({30.5, 7.4}, 1, german), "X: 2p6,5   Y: 0p7,4");
    // The default is the user's locale.
    QLocale::setDefault(german);
    EXPECT_EQ(labelText({72, 72}, 3), "X: 25,400 mm   Y: 25,400 mm");
    // The default locale is shared by the whole process, so a later test would otherwise format
    // with commas.
    QLocale::setDefault(QLocale::c());
}
