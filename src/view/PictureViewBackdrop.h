#pragma once
// The frame and backdrop behind the picture view's rulers, canvas, scroll bars and
// readout: a fill with a one-pixel border, its top-left and bottom-right edges each
// in their own colour.
#include <QColor>
#include <QWidget>

class PictureViewBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit PictureViewBackdrop(QWidget *parent = nullptr);

    QColor FillColor() const { return mFill; }
    void setFillColor(const QColor &c);
    QColor TopLeftColor() const { return mTopLeft; }
    QColor BottomRightColor() const { return mBottomRight; }
    void setBorderColors(const QColor &topLeft, const QColor &bottomRight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mFill{220, 220, 220};
    QColor mTopLeft{150, 150, 150};
    QColor mBottomRight{150, 150, 150};
};
