#pragma once
// Shows one ruler picture along an edge of a picture view and draws the mouse marker
// over it. The ruler draws itself into its picture; the canvas copies it. Presses are
// not taken, so the view beneath gets them (guides are dragged by the view).
// The ruler's picture is kept at the canvas's device pixel ratio: remade when the
// canvas first shows, is reset or told the backing scale, and when its window moves
// to a screen of another density. Main thread only.
#include "platform/shapes/Shapes.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

class GraphicRuler;
class QJRulerStyle;

class RulerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit RulerCanvas(QWidget *parent = nullptr);
    ~RulerCanvas() override;

    std::shared_ptr<GraphicRuler> ruler;
    std::shared_ptr<QImage> mRulerPic;
    int64_t mSide = 0;
    std::shared_ptr<RectShape> mDashOBJ;
    int64_t mMouseX = 0;
    int64_t mMouseY = 0;
    bool mDoBlit = false;
    bool mDoUpdateMousePos = false;
    bool mAllowGuideDragging = false;

    // A position of 0 or less hides the marker (it is placed at -1).
    void MousePosition(int64_t x, int64_t y);
    void refreshForScale(int64_t percent);
    void Reset(std::shared_ptr<QJRulerStyle> style, int64_t textLocation, double scale);
    void Set3D(bool on);
    void Update();

    // The picture as the last paint drew it, in the canvas's device pixels (tests and
    // screenshots).
    QImage paintedImage();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    void paintInto(QPainter &p, int canvasWidth, int canvasHeight);
    // Gives the ruler a picture at this canvas's pixel ratio when it has another one,
    // and shows it.
    void followPixelRatio();

    // How the last pending step drew the picture: at its own size (a blit) or squeezed
    // to the canvas (a marker update). Every paint draws it so again.
    bool mDrawScaled = false;
    bool mMarkerShown = false;
};
