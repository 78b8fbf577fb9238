#pragma once
// A drawing surface that shows part of a larger content. The host paints the content
// in `paint`, shifted by (xOrigin, yOrigin), which are minus the scroll position.
// Moving a bound scroll bar does not scroll: the canvas raises scrollEvent with both
// bar values and the host calls ScrollTo. Scrolling from code clamps, repaints the
// whole canvas and writes the bars silently.
// Main thread only.
#include "foundation/modV4Alerts.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class SCScrollBar;

class ScrollCanvas : public QWidget, public ifDarkmodeResponder {
    Q_OBJECT
public:
    explicit ScrollCanvas(QWidget *parent = nullptr);
    ~ScrollCanvas() override;

    int64_t extentHeight = 0;
    int64_t extentWidth = 0;
    QPointer<SCScrollBar> hScrollBar;
    QString HScrollBarName;
    QPointer<SCScrollBar> vScrollBar;
    QString VScrollBarName;
    int32_t xOrigin = 0;
    int32_t yOrigin = 0;
    // xOrigin / extentWidth and yOrigin / extentHeight after the last scroll (0 for
    // an empty extent).
    double oldXRatio = 0;
    double oldYRatio = 0;

    // Binds the bars named by HScrollBarName and VScrollBarName among the holder's
    // controls and registers for appearance changes. Runs by itself when the canvas is
    // first shown; a host may call it earlier, once its bars exist.
    void Event_Open();
    // Unbinds the bars and leaves the appearance registry (also done on destruction).
    void Event_Close();
    bool isOpen() const { return mOpen; }

    static QWidget *FindControlByName(QWidget *window, const QString &name);
    void refreshForDarkMode() override {}
    // Called by a bound bar whose value changed: raises scrollEvent.
    void ScrollbarValueChanged();
    void ScrollBy(int64_t dx, int64_t dy);
    void ScrollTo(int64_t x, int64_t y);
    void SetExtent(int64_t width, int64_t height);
    void UpdateScrollBars();

    // The host's answer to a mouse press: true takes it (drag and release follow).
    std::function<bool(int x, int y)> MouseDown;
    // The button of the press being handed to MouseDown (the contextual-click test).
    Qt::MouseButton PressedButton = Qt::NoButton;

signals:
    void BeforeOpen();
    void Open();
    void Close2();
    void scrollEvent(int64_t horizontal, int64_t vertical);
    void updateRulers(int horizontal, int vertical);
    void paint(QPainter &painter);
    void MouseDrag(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);
    void MouseEnter();
    void MouseExit();

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    SCScrollBar *bindBar(const QString &name);

    bool mOpen = false;
    bool mRegistered = false;
    bool mPressTaken = false;
};
