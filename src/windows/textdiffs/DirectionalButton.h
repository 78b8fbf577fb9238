#pragma once
// A small arrow button drawn by hand: a white rounded box with a black outline and
// a double chevron pointing left or right. It takes every mouse, key and menu event
// for itself; what its holder sees is Action, raised when a press on it is released
// inside it.
#include <QColor>
#include <QWidget>

#include <any>
#include <cstdint>
#include <functional>

class DirectionalButton : public QWidget {
public:
    explicit DirectionalButton(QWidget *parent = nullptr);

    // Kept with the button; the drawing always uses black and white.
    QColor mColor{Qt::black};
    // True: the chevrons point left; false: right.
    bool mToLeft = false;
    // Whatever the holder wants the button to carry.
    std::any mUserInfo;
    // Where the last press landed, in the button's own pixels.
    int64_t mX = 0;
    int64_t mY = 0;

    std::function<void(DirectionalButton &)> Action;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
