#pragma once
// The two plain controls of the control window that Qt has no class for: a picture
// well that reports presses and releases, and a canvas that hands its painting to
// its host. Main thread only.
#include <QLabel>
#include <QWidget>
#include <functional>

class QPainter;

// A framed well that shows one picture (the highlight colour swatch). A press the
// host does not take (MouseDown answers false) brings no MouseUp. Focused, Space,
// Return or Enter is a click in its middle, and it shows the focus ring.
class ImageWell : public QLabel {
    Q_OBJECT
public:
    explicit ImageWell(QWidget *parent = nullptr);

    // The host's answer to a press: take it (true) or let it pass.
    std::function<bool(int x, int y)> MouseDown;

signals:
    void MouseUp(int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool mPressTaken = false;
};

// A transparent drawing surface; its host draws it in Paint.
class ControllerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ControllerCanvas(QWidget *parent = nullptr);

signals:
    void Paint(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
};
