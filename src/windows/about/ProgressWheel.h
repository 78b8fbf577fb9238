#pragma once
// The spinning progress wheel: twelve spokes, the brightest one going round, while
// the wheel is shown. It only says that something is under way, never how far.
#include <QWidget>

class QTimer;

class ProgressWheel final : public QWidget {
public:
    explicit ProgressWheel(QWidget *parent = nullptr);

    // The spoke drawn darkest, 0 to 11; it moves on one step per turn of the timer.
    int leadingSpoke() const { return mLeadingSpoke; }
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static constexpr int kSpokes = 12;
    int mLeadingSpoke = 0;
    QTimer *mTurn = nullptr;
};
