// Lengths in the five units: the display, both readings and the field's typing.
#include "view/qvUnits.h"
#include "view/qvUnitsEditField.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace qvUnits;

// The comparisons are exact on purpose. 72 / 25.4 is 2.8346456..., which leaves the field's
// constant at the seventh decimal, and the centimetre constant is not the double that ten times
// the millimetre one gives. Computing either factor instead would shift converted lengths
// slightly. A unit number outside the five has the factor 0.
TEST(Units, FactorsAreTheFieldsOwnConstants)
{
    EXPECT_EQ(pointsPerUnit(Millimetres), 2.834645222890516);
    EXPECT_NE(pointsPerUnit(Millimetres), 72.0 / 25.4);
    EXPECT_EQ(pointsPerUnit(Centimetres), 28.34645222890516);
    EXPECT_NE(pointsPerUnit(Centimetres), 10 * 2.834645222890516);
    EXPECT_EQ(pointsPerUnit(5), 0);
    EXPECT_EQ(pointsPerUnit(-1), 0);
}

TEST(Units, Display)
{
    struct Case {
        double points;
        int64_t unit;
        DisplayOptions options;
        const char *text;
    };
    // In order: whether negatives are allowed, whether decimals are allowed, and the number of
    // decimals. Points and millimetres use that number as it is, centimetres add one and inches
    // two, so 3 gives "1.0000" centimetres and "1.00000" inches.
    const DisplayOptions plain{false, true, 3};
    const DisplayOptions signedOne{true, true, 1};
    // Picas split into twelves: 18 points are 1 pica and 6 points, "1p6", and 13.5 leaves 1.5
    // over. The sign belongs to the whole length, so -6 reads "-0p6" although its pica part is
    // zero.
    const Case cases[] = {
        {18, Picas, plain, "1p6"},
        {-18, Picas, plain, "-1p6"},
        {-6, Picas, plain, "-0p6"},
        {13.5, Picas, plain, "1p1.5"},
        {-18, Picas, {false, false, 0}, "-1p6"},  // picas ignore the options
        {-5, Points, plain, "5.000"},              // no sign without negatives
        {-5, Points, signedOne, "-5.0"},
        {72, Inches, plain, "1.00000"},
        {72, Inches, signedOne, "1.000"},
        {28.34645222890516, Centimetres, plain, "1.0000"},
        {28.34645222890516, Centimetres, signedOne, "1.00"},
        {2.834645222890516, Millimetres, plain, "1.000"},
        {72, Inches, {false, true, 0}, "1.0"},
        {72, Points, {false, false, 3}, "72"},
        {72, 7, plain, ""},
        {-0.0001, Points, signedOne, "0.0"},  // rounds to zero: no sign
    };
    // The separator is passed in, which keeps the expected texts independent of the machine's
    // locale.
    for (const Case &c : cases)
        EXPECT_EQ(textOfValue(c.points, c.unit, c.options, "."), QString(c.text)) << c.points << " unit " << c.unit;
    EXPECT_EQ(textOfValue(72, Inches, plain, ","), QString("1,00000"));
    EXPECT_EQ(textOfValue(std::nan(""), Points, plain, "."), QString());
}

TEST(Units, StrictAndLenientReadings)
{
    struct Case {
        const char *text;
        ReadOptions options;
        // Strict and lenient differ only where a number is followed by an unfinished unit. Strict
        // refuses "2 inch", while lenient reads the 2 in the field's own unit: 2 points, or 24
        // when that unit is picas.
        std::optional<double> strict;
        std::optional<double> lenient;
    };
    // In order: negatives allowed, decimals allowed, and the unit that a bare number is read in. A
    // unit in the text wins over the last one, so "3p6" is 3 * 12 + 6 = 42 in a millimetre field
    // too.
    const ReadOptions pts{false, true, Points};
    const ReadOptions negPts{true, true, Points};
    const ReadOptions picas{false, true, Picas};
    const ReadOptions noDecimals{false, false, Points};
    const ReadOptions negNoDec{true, false, Points};
    const std::nullopt_t bad = std::nullopt;
    const Case cases[] = {
        {"3p6", pts, 42, 42},
        {"3p6", {false, true, Millimetres}, 42, 42},
        {"1.5p", pts, 18, 18},
        {"p6", pts, 6, 6},
        {"3", picas, 36, 36},
        {"-1p6", negPts, -18, -18},
        {"2in", pts, 144, 144},
        {"2 in", pts, 144, 144},
        {"2 inches", pts, 144, 144},
        {"2\"", pts, 144, 144},
        {"2 IN", pts, 144, 144},
        {"2 inch", pts, bad, 2},
        {"2 inch", picas, bad, 24},
        {"10 mm", pts, 10 * kPointsPerMillimetre, 10 * kPointsPerMillimetre},  // not the cm constant
        {"1cm", pts, 28.34645222890516, 28.34645222890516},
        {"3mm6", pts, bad, bad},
        {"3in6", pts, bad, bad},
        {"3p-6", pts, bad, bad},
        {"3p6x", pts, bad, bad},
        {"3p1.2.3", pts, bad, bad},
        {"1.2.3", pts, bad, bad},
        {"1.5", noDecimals, bad, bad},
        {"-5", pts, bad, bad},
        {"-5", noDecimals, bad, bad},
        {"5-", pts, bad, bad},
        {"--5", pts, bad, bad},
        {"5-", negPts, bad, bad},
        {"--5", negPts, bad, bad},
        {"-5", negNoDec, -5, -5},
        {"", pts, 0, 0},
        {" 3", pts, 3, 3},
        {"3c", pts, bad, 3},   // on the way to "3cm"
        {"1e999", pts, bad, bad},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(readStrict(c.text, c.options, "."), c.strict) << c.text;
        // The current value of -1000 is far from the results in the table, so the hysteresis
        // cannot stand in for a reading.
        EXPECT_EQ(readLenient(c.text, c.options, -1000, "."), c.lenient) << c.text;
    }
    // A run of ten thousand digits is no length, never an infinity.
    const QString huge(10000, QLatin1Char('9'));
    EXPECT_EQ(readStrict(huge, pts, "."), std::nullopt);
    EXPECT_EQ(readLenient(huge, pts, 0, "."), std::nullopt);
    // The unit suffix takes the digits through the conversion as well, and the overflow must still
    // come out as no value.
    EXPECT_EQ(readStrict(huge + "in", pts, "."), std::nullopt);
}

TEST(Units, LenientReadingKeepsTheValueWithinTheHysteresis)
{
    const ReadOptions pts{false, true, Points};
    // "10" is 0.000001234 away from this, near enough for the lenient reading to return the
    // current value unchanged. The memcmp proves that it is the same double, bit for bit; "10.1"
    // is far enough away to replace it.
    const double current = 10.000001234;
    const auto same = readLenient("10", pts, current, ".");
    ASSERT_TRUE(same);
    EXPECT_EQ(std::memcmp(&*same, &current, sizeof(double)), 0);
    EXPECT_EQ(readLenient("10.1", pts, current, "."), 10.1);
    // The strict reading has no hysteresis.
    EXPECT_EQ(readStrict("10", pts, "."), 10.0);
}

TEST(Units, TheLocalesSeparatorIsANumberCharacter)
{
    const ReadOptions pts{false, true, Points};
    // A default-constructed QLocale holds the default of this moment. It is set back at the end
    // because the default is shared by the whole process and later tests would otherwise read and
    // write commas.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(decimalSeparator(), QString(","));
    // With no separator argument the locale's one applies: "1,5in" is 1.5 * 72 = 108 points.
    EXPECT_EQ(readStrict("1,5", pts), 1.5);
    EXPECT_EQ(readStrict("1,5in", pts), 108.0);
    EXPECT_EQ(textOfValue(1.5, Points, {false, true, 1}), QString("1,5"));
    QLocale::setDefault(previous);
}

// GoogleTest builds a new fixture for each test, so the beep count and the committed value start
// afresh.
class UnitsFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No negatives, decimals allowed, three places, which is why 12 points show as "12.000".
        field.setProps(false, true, 3);
        field.show();
        field.setFocus();
    }
    qvUnitsEditField field;
};

TEST_F(UnitsFieldTest, TypingBeepsButLetsEveryKeyThrough)
{
    field.setText(QString());
    QTest::keyClicks(&field, "3cm");
    EXPECT_EQ(field.beepCount(), 0);  // "3c" reads as 3 on the way
    EXPECT_EQ(field.text(), QString("3cm"));
    // The value follows the typing: 3 points after "3" and after "3c", then three centimetres once
    // the unit is complete.
    EXPECT_DOUBLE_EQ(field.myValueInPoints, 3 * kPointsPerCentimetre);

    QTest::keyClick(&field, Qt::Key_E);  // not an allowed key
    EXPECT_EQ(field.beepCount(), 1);
    EXPECT_EQ(field.text(), QString("3cme"));
    // "3cme" cannot be read, so the value stays at what "3cm" gave while the text keeps the extra
    // letter.
    EXPECT_DOUBLE_EQ(field.myValueInPoints, 3 * kPointsPerCentimetre);

    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(field.beepCount(), 2);
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);  // shortcuts stay silent
    EXPECT_EQ(field.beepCount(), 2);
}

// At these caret positions the keys have nothing to remove, so neither the text nor the value may
// change.
TEST_F(UnitsFieldTest, BackspaceAndDeleteAtTheEdgesKeepTheValue)
{
    field.setValAndDisplay(12);
    field.setCursorPosition(0);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(field.myValueInPoints, 12);
    field.setCursorPosition(static_cast<int>(field.text().size()));
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_DOUBLE_EQ(field.myValueInPoints, 12);
    EXPECT_EQ(field.text(), QString("12.000"));
}

TEST_F(UnitsFieldTest, ReturnCommitsThroughTheHost)
{
    field.setValAndDisplay(10);
    field.selectAll();
    // Typing replaces the selection, and the value is 2 * 72 = 144 before anything is committed.
    QTest::keyClicks(&field, "2in");
    EXPECT_DOUBLE_EQ(field.myValueInPoints, 144);

    // No handler: the beep, and the committed value comes back.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.beepCount(), 1);
    EXPECT_DOUBLE_EQ(field.myValueInPoints, 10);
    EXPECT_EQ(field.text(), QString("10.000"));

    int changes = 0;
    QObject::connect(&field, &qvUnitsEditField::valueChangedEvent, [&] { ++changes; });
    double asked = 0;
    // The handler gets the length in points, whatever unit was typed, and its answer decides
    // whether the commit stands.
    field.validateEvent = [&](double v) {
        asked = v;
        return true;
    };
    field.selectAll();
    QTest::keyClicks(&field, "3p6");
    QTest::keyClick(&field, Qt::Key_Enter);
    EXPECT_EQ(asked, 42);
    EXPECT_EQ(changes, 1);
    // The accepted 42 points are written again in the field's own unit, so the typed pica form
    // disappears.
    EXPECT_EQ(field.text(), QString("42.000"));
    EXPECT_DOUBLE_EQ(field.myOldValueInPoints, 10);  // a key commit is not the committed value
}

TEST_F(UnitsFieldTest, FocusLossCommitsWhatTheHostAccepts)
{
    int changes = 0;
    QObject::connect(&field, &qvUnitsEditField::valueChangedEvent, [&] { ++changes; });
    field.validateEvent = [](double v) { return v >= 0; };
    field.setValAndDisplay(10);
    // Pasted text is not read while typing; the focus loss reads it.
    field.setText("1in");
    // Called directly, so the test does not depend on the window system moving the focus. Unlike
    // the key commit, this one also moves the committed value, to 72.
    field.Event_LostFocus();
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(field.myValueInPoints, 72);
    EXPECT_DOUBLE_EQ(field.myOldValueInPoints, 72);
    EXPECT_EQ(field.text(), QString("72.000"));
    // Unchanged: nothing more.
    field.Event_LostFocus();
    EXPECT_EQ(changes, 1);
    // Refused by the host: the committed value comes back.
    field.myValueInPoints = -3;
    field.setText("junk");
    field.Event_LostFocus();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(field.text(), QString("72.000"));
}

TEST_F(UnitsFieldTest, UnitsChangeOnlyTheNextRendering)
{
    // The text on display stays in the old unit until a value is set again: 36 points remain
    // "36.000", then become "3p0". A disabled field still takes values from its host.
    field.setValAndDisplay(36);
    field.setUnits(Picas);
    EXPECT_EQ(field.text(), QString("36.000"));
    field.setValAndDisplay(36);
    EXPECT_EQ(field.text(), QString("3p0"));
    field.setEnabled(false);
    field.setValAndDisplay(18);
    EXPECT_EQ(field.text(), QString("1p6"));
    EXPECT_FALSE(field.isEnabled());
}
