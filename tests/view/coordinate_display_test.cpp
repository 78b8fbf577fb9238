// The coordinate read-out: visibility, units, icons and the appearance.
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modV4Globals.h"
#include "view/NamedPictures.h"
#include "view/contCoordinateDisplay.h"
#include "view/qvUnitsEditField.h"

#include <gtest/gtest.h>

namespace {

// Checks a coordinate read-out made of an icon canvas and two number fields, fed with positions in
// points. The fixture opens the display on a coordinator whose unit is 0, and the tests then
// change the unit, the active state or the dark-mode flag and compare the icon and the field
// texts. The unit can come from setUnits or, when the appearance is refreshed, from the
// coordinator. The dark-mode flag is global, so it is reset both before and after a test.
struct DisplayTest : ::testing::Test {
    void SetUp() override
    {
        modV4Globals::gDarkModeOn = false;
        coordinator.setUOM(0);
        // The coordinator is set before opening, so it is already there when the opening sequence
        // runs.
        display.setCoordinator(&coordinator);
        display.ensureOpened();
    }
    void TearDown() override { modV4Globals::gDarkModeOn = false; }

    bool showsIcon(const QString &name) const
    {
        const QImage expected = NamedPictures::picture(name);
        // The null check keeps a misspelt picture name from passing by matching an empty backdrop.
        return !expected.isNull() && display.Canvas1()->backdrop() == expected;
    }

    // Declared before the display, so it is destroyed after it and the pointer the display was
    // given stays valid throughout.
    clsRasterizationManager coordinator;
    contCoordinateDisplay display;
};

}  // namespace

TEST_F(DisplayTest, ShowsNothingUntilActivatedThenTheIconAlone)
{
    EXPECT_TRUE(display.Canvas1()->isHidden());
    // Even setting the display inactive brings up the icon; only the number fields depend on the
    // active state.
    display.setActive(false);
    EXPECT_FALSE(display.Canvas1()->isHidden());
    EXPECT_TRUE(display.qvUnitsX()->isHidden());
    EXPECT_TRUE(display.qvUnitsY()->isHidden());
    // Values given while the fields are hidden must not be lost: they are shown on activation
    // without a second call.
    display.displayCoordinates(144, 72);  // the hidden fields follow
    display.setActive(true);
    EXPECT_FALSE(display.qvUnitsX()->isHidden());
    EXPECT_EQ(display.qvUnitsX()->text(), QString("144.0"));
    EXPECT_EQ(display.qvUnitsY()->text(), QString("72.0"));
}

TEST_F(DisplayTest, BeforeAnyValueTheFieldsShowTheFormsText)
{
    display.setActive(true);
    EXPECT_EQ(display.qvUnitsX()->text(), QString("123"));
    EXPECT_EQ(display.qvUnitsY()->text(), QString("123"));
}

TEST_F(DisplayTest, UnitsChangeTheIconAndTheShownValues)
{
    // 72 points are one inch, so the expected texts are easy to check: 25.4 mm, 2.54 cm, 6 picas.
    // The value is given once and must be converted again from points at each change of unit.
    display.displayCoordinates(72, -36);
    display.setUnits(3);
    EXPECT_TRUE(showsIcon("xyCoordPic_mm_16"));
    EXPECT_EQ(display.qvUnitsX()->text(), QString("25.4"));
    EXPECT_EQ(display.qvUnitsY()->text(), QString("-12.7"));

    const struct {
        int64_t unit;
        const char *icon;
        const char *x;
    } cases[] = {{0, "xyCoordPic_pt_16", "72.0"},
                 {1, "xyCoordPic_Pica_16", "6p0"},
                 {2, "xyCoordPic_in_16", "1.000"},
                 {4, "xyCoordPic_cm_16", "2.54"}};
    for (const auto &c : cases) {
        display.setUnits(c.unit);
        EXPECT_TRUE(showsIcon(c.icon)) << c.unit;
        EXPECT_EQ(display.qvUnitsX()->text(), QString(c.x)) << c.unit;
    }
    // An unknown unit reaches the fields; the icon stays.
    display.setUnits(9);
    // The field takes the number over unchecked and shows an empty text for it, while the icon is
    // still the centimetre one from the last case above.
    EXPECT_EQ(display.qvUnitsX()->myUnits, 9);
    EXPECT_EQ(display.qvUnitsX()->text(), QString());
    EXPECT_TRUE(showsIcon("xyCoordPic_cm_16"));
}

TEST_F(DisplayTest, TheAppearanceFollowsTheCoordinatorsUnit)
{
    display.setUnits(3);
    // The two units differ on purpose: the display is at 3 and the coordinator at 2, so the inch
    // icon below proves that the refresh reads the coordinator.
    coordinator.setUOM(2);
    modV4Globals::gDarkModeOn = true;
    // Setting the flag changes nothing on screen by itself; the responders have to be notified.
    modV4Globals::notifyDarkModeResponders();
    EXPECT_TRUE(showsIcon("xyCoordPic_in_16_INVERSE"));
    EXPECT_EQ(display.qvUnitsX()->palette().color(QPalette::Text), QColor(255, 255, 255));
    modV4Globals::gDarkModeOn = false;
    modV4Globals::notifyDarkModeResponders();
    EXPECT_TRUE(showsIcon("xyCoordPic_in_16"));
    EXPECT_EQ(display.qvUnitsY()->palette().color(QPalette::Text), QColor(0, 0, 0));
}

TEST_F(DisplayTest, TheReadOnlyFieldsTakeNoFocus)
{
    // Without a focus policy the fields cannot take the keyboard from the view by a click or the
    // tab key.
    EXPECT_EQ(display.qvUnitsX()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(display.qvUnitsY()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(display.qvUnitsX()->isReadOnly());
    // Negative positions keep their sign; the keys allowed still have no minus.
    EXPECT_TRUE(display.qvUnitsX()->acceptNegatives);
    EXPECT_FALSE(display.qvUnitsX()->okChars.contains('-'));
    EXPECT_EQ(display.qvUnitsX()->numSigDigits, 1);
}

TEST(CoordinateDisplayIcons, EveryUnitHasBothPictures)
{
    for (int64_t u = 0; u <= 4; ++u)
        for (const bool dark : {false, true}) {
            const QImage pic = NamedPictures::picture(contCoordinateDisplay::iconName(u, dark));
            // Stops at a missing picture, as the pixel reads below need a valid image.
            ASSERT_FALSE(pic.isNull()) << u << dark;
            EXPECT_EQ(pic.size(), QSize(140, 16));
            // Nothing drawn where the number fields lie.
            for (int x = 20; x < 55; ++x)
                for (int y = 2; y < 15; ++y)
                    EXPECT_EQ(qAlpha(pic.pixel(x, y)), 0) << x << "," << y;
        }
    EXPECT_EQ(contCoordinateDisplay::iconName(1, true), QString("xyCoordPic_Pica_16_INVERSE"));
    // 5 is the first number past the known units and gives an empty name instead of falling back
    // to another unit's icon.
    EXPECT_TRUE(contCoordinateDisplay::iconName(5, false).isEmpty());
}
