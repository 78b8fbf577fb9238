// The sensitivity slider: positions, labels and no echo from setValue.
#include "view/contSensitivtySlider.h"

#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

// Position p of 0 to 20 is reported as 1.0 - p / 20.0 and labelled p * 5, so position 5 reports
// 0.75 and shows "25". Handing the reported value back has to land on p again for the whole range.
TEST(SensitivitySlider, EveryReportedValuePutsTheSliderBack)
{
    contSensitivtySlider slider;
    std::vector<double> reported;
    QObject::connect(&slider, &contSensitivtySlider::valueChanged, [&](double v) { reported.push_back(v); });
    for (int p = 0; p <= 20; ++p) {
        // QSlider signals a change only when its value differs, so the start must not be p itself:
        // 0.0 puts the slider at 20 for p = 0, and 1.0 puts it at 0 for the others.
        slider.setValue(p == 0 ? 0.0 : 1.0);  // start elsewhere, silently
        reported.clear();
        slider.Slider1()->setValue(p);  // as the user moves it
        ASSERT_EQ(reported.size(), 1u) << p;
        EXPECT_DOUBLE_EQ(reported[0], 1.0 - p / 20.0);
        EXPECT_EQ(slider.StaticText1()->text(), QString::number(p * 5));
        // The host hands the value back: the slider stays where the user left it.
        slider.Slider1()->blockSignals(true);
        // Moved away unheard, so that setValue has to bring the slider back itself; position 10 is
        // displaced to 0 because 10 would be no move.
        slider.Slider1()->setValue(p == 10 ? 0 : 10);
        slider.Slider1()->blockSignals(false);
        slider.setValue(reported[0]);
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(slider.Slider1()->value(), p);
        EXPECT_EQ(slider.StaticText1()->text(), QString::number(p * 5));
    }
}

TEST(SensitivitySlider, SetValueRoundsAndRaisesNothing)
{
    contSensitivtySlider slider;
    int raised = 0;
    QObject::connect(&slider, &contSensitivtySlider::valueChanged, [&](double) { ++raised; });
    // The position is (1 - value) * 20, so 0.15 gives 17. Values outside 0 to 1 stop at the ends:
    // -3 at 20, 7 at 0.
    const struct {
        double value;
        int position;
    } cases[] = {{0.15, 17}, {0.9, 2}, {0.8, 4}, {1, 0}, {0, 20}, {0.65, 7}, {-3, 20}, {7, 0}};
    for (const auto &c : cases) {
        slider.setValue(c.value);
        EXPECT_EQ(slider.Slider1()->value(), c.position) << c.value;
        EXPECT_EQ(slider.StaticText1()->text(), QString::number(c.position * 5));
    }
    slider.setValue(std::nan(""));
    EXPECT_EQ(slider.Slider1()->value(), 0);
    EXPECT_EQ(raised, 0);

    std::vector<double> reported;
    QObject::connect(&slider, &contSensitivtySlider::valueChanged, [&](double v) { reported.push_back(v); });
    slider.Slider1()->setValue(7);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_DOUBLE_EQ(reported[0], 0.65);
    EXPECT_EQ(slider.StaticText1()->text(), QString("35"));
}
