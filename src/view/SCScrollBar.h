#pragma once
// A scroll bar that reports to its ScrollCanvas. Values written by code through
// SetValues are silent; a change by the user (or through SetValueAndDisplay) is
// told to the canvas first and then raised as valueChangedEvent. Main thread only.
#include <QPointer>
#include <QScrollBar>
#include <cstdint>

class ScrollCanvas;

class SCScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit SCScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~SCScrollBar() override;

    // The canvas this bar reports to; set when the canvas binds the bar.
    QPointer<ScrollCanvas> client;
    // While set, a change of value reports nothing.
    bool noReportChange = false;

    // Maximum, then value, without any report. Values beyond the bar's integer range
    // are held at its ends.
    void SetValues(int64_t value, int64_t maximum);
    // Maximum, then value; a change of value is reported as a move by the user.
    void SetValueAndDisplay(int64_t value, int64_t maximum);

    void Event_Close();

signals:
    // After the canvas was told of a change; the argument is noReportChange (false).
    void valueChangedEvent(bool noReportChange);

protected:
    // A new value repaints only where the thumb was and is: the rest of the bar looks
    // the same at any value between the ends, and a scroll moves the bars at every step.
    void sliderChange(SliderChange change) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void onValueChanged(int value);
    QRect thumbRect() const;

    // The thumb as the last repaint asked for drew it; empty when unknown.
    QRect mThumb;
};
