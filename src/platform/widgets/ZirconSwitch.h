#pragma once
// The kit's two-sided switch: a rounded track showing one side at a time, the left
// side (Value true) with its caption on its colour, or the right side (Value false)
// with its own, and a knob at the other end. A click flips it; dragging the knob past
// the middle sets it. It never takes the keyboard focus.
//
// Open is raised once, when the switch is first shown or ensureOpened is called.
// From then on every change of Value raises Action, whether the user made it or code
// did; a value set before the switch opened is kept without an Action, and setting
// the value it already has raises none.
#include <QColor>
#include <QWidget>

class QVariantAnimation;

class ZirconSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ZirconSwitch(QWidget *parent = nullptr);

    bool Value() const { return mValue; }
    void setValue(bool value);

    // Where the drawn switch sits in its frame: 0 left, 1 centred, 2 right (clamped).
    int Align() const { return mAlign; }
    void setAlign(int align);
    // The drawn height: 20, 16 or 12 for 0, 1 and 2 (clamped).
    int ControlSize() const { return mControlSize; }
    void setControlSize(int size);
    // The drawn width; -1 fits it to the two captions.
    int ControlWidth() const { return mControlWidth; }
    void setControlWidth(int width);

    QString LeftSideCaption() const { return mLeftCaption; }
    void setLeftSideCaption(const QString &caption);
    QString RightSideCaption() const { return mRightCaption; }
    void setRightSideCaption(const QString &caption);
    QColor LeftSideColor() const { return mLeftColor; }
    void setLeftSideColor(const QColor &color);
    QColor RightSideColor() const { return mRightColor; }
    void setRightSideColor(const QColor &color);

    // Whether the knob slides from one end to the other.
    bool Animated() const { return mAnimated; }
    void setAnimated(bool animated) { mAnimated = animated; }

    // The drawn switch in the widget's coordinates.
    QRect drawnRect() const;
    // The captions' font for the current size.
    QFont captionFont() const;

    void ensureOpened();
    bool isOpened() const { return mOpened; }

signals:
    void Open();
    void Action();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int drawnHeight() const { return 20 - 4 * mControlSize; }
    int drawnWidth() const;
    // The knob's left edge for a position between 0 (right side shown) and 1 (left side).
    qreal knobLeft(qreal position) const;
    void moveKnobTo(bool value);

    bool mValue = true;
    bool mOpened = false;
    int mAlign = 0;
    int mControlSize = 0;
    int mControlWidth = -1;
    QString mLeftCaption = QStringLiteral("On");
    QString mRightCaption = QStringLiteral("Off");
    QColor mLeftColor{0x17, 0x7D, 0xF2};
    QColor mRightColor{0xEE, 0xEE, 0xEE};
    bool mAnimated = true;

    // 1 with the left side shown, 0 with the right; between while sliding or dragged.
    qreal mPosition = 1.0;
    QVariantAnimation *mSlide = nullptr;
    bool mPressed = false;
    bool mDragging = false;
    int mPressX = 0;
    qreal mPressPosition = 1.0;
};
