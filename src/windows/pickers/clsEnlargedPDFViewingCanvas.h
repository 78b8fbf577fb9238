#pragma once
// One enlarged view of the matching-points picker: a grey square, the region picture
// drawn unscaled at its top left, the point marker at the selected point and two
// mouse lines through the pointer (green where level with the selected point, blue
// otherwise). A press selects the pressed pixel and reports it; the view knows only
// its own pixels, the dialog turns them into page points.
#include "platform/shapes/Group2D.h"

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class clsEnlargedPDFViewingCanvas : public QWidget {
    Q_OBJECT
public:
    explicit clsEnlargedPDFViewingCanvas(QWidget *parent = nullptr);

    // The picture (null: none) and, when given, the new selected point; repaints.
    virtual void setPic(const QImage &picture, const std::optional<QPointF> &point);
    // The selected point (none: no marker) for the next repaint; the caller repaints.
    virtual void setSelectedPoint(const std::optional<QPointF> &point) { mSelectedPoint = point; }
    virtual std::optional<QPointF> getSelectedPoint() const { return mSelectedPoint; }

    const QImage &pic() const { return mPic; }
    qint64 mouseX() const { return mMouseX; }
    qint64 mouseY() const { return mMouseY; }
    const std::shared_ptr<Group2D> &pointMarker() const { return mPointMarker; }
    // Builds the marker again (the view's opening builds it once).
    void initMarker();

    // The arrow keys as character codes: left 28, right 29, up 30, down 31.
    static int keyCode(int qtKey, const QString &text);
    // The host's key handling: the key's code and whether Shift came with it; true
    // when the key was used (it is then consumed).
    using KeyHandler = std::function<bool(clsEnlargedPDFViewingCanvas &view, int code, bool shift)>;
    void setKeyDownHandler(KeyHandler handler) { mKeyDown = std::move(handler); }

signals:
    void pointClicked(clsEnlargedPDFViewingCanvas *view, QPointF point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint64 mMouseX = -1;
    qint64 mMouseY = -1;
    std::optional<QPointF> mSelectedPoint;
    QImage mPic;
    std::shared_ptr<Group2D> mPointMarker;
    KeyHandler mKeyDown;
};
