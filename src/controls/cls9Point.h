#pragma once
// The nine-point anchor chooser: three by three cells, the chosen one solid. The
// mode is row x 3 + column (0 top left .. 8 bottom right). A click reports the
// cell under the release as modeChanged; setMode selects without an event. When
// its host lets it take the focus, the arrow keys move the chosen cell as a click
// on the neighbouring cell would, and the chooser is drawn in the highlight colour
// while the keyboard has brought the focus to it.
#include <QWidget>

#include <cstdint>

class cls9Point : public QWidget {
    Q_OBJECT
public:
    explicit cls9Point(QWidget *parent = nullptr);

    int64_t mModeX = 0;  // column
    int64_t mModeY = 0;  // row

    int64_t getMode() const { return mModeY * 3 + mModeX; }
    // No range check: 9 is row 3, column 0; -1 is row 0, column -1 (no cell shown).
    void setMode(int64_t mode);

    // Whether the chooser takes clicks and is drawn in black (grey when not).
    bool MyEnbaled() const { return mMyEnbaled; }
    void setMyEnbaled(bool enabled);

    // The column (or row) of a release coordinate; -1 on the dead line at 13.
    static int64_t cellOf(int64_t coordinate);

    void ensureOpened();

signals:
    void modeChanged(qint64 mode);
    void open2();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool mMyEnbaled = true;
    bool mPressTaken = false;
    bool mOpened = false;
};
