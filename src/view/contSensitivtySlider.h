#pragma once
// The sensitivity of the pixel comparison on a 21-position slider with a 0 to 100
// label. Position p stands for the tolerance 1 - p/20 and the label shows p x 5.
// setValue shows a tolerance without raising valueChanged. The slider inside takes
// the focus: the arrow keys move it one position, Home and End to its ends.
// Main thread only.
#include "controls/clsAdjustingContainerControl.h"

class QLabel;
class QSlider;

class contSensitivtySlider : public clsAdjustingContainerControl {
    Q_OBJECT
public:
    explicit contSensitivtySlider(QWidget *parent = nullptr);

    // True while setValue writes the slider.
    bool updateInProgress = false;

    QSlider *Slider1() const { return mSlider; }
    QLabel *StaticText1() const { return mLabel; }

    // Puts the slider at round((1 - tolerance) x 20); the slider's range decides
    // where a value outside 0 to 1 ends. A tolerance that is not a number leaves
    // the slider where it is.
    void setValue(double tolerance);

signals:
    void valueChanged(double tolerance);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void Slider1_ValueChanged(int position);

    QSlider *mSlider = nullptr;
    QLabel *mLabel = nullptr;
};
