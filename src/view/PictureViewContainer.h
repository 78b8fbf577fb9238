#pragma once
// The picture view: the one control through which every page rendering of the
// comparison is seen (the viewer window holds one, the matching-rectangles picker two,
// the comparison-rectangle picker one). It shows one picture of the current page pair
// (PDF 1, PDF 2, the difference, the differences alone) at a zoom in a scrolling
// canvas with rulers and a coordinate readout, and paints the comparison's vector
// overlays over it in one pass.
//
// The view never scrolls itself: it raises containerScrollEvent with the position it
// wants and its host answers with doScroll. Pictures, overlay groups and parameter
// records are the coordinator's, read when they are shown; the shared groups get
// their Scale, X, Y (and Rotation) from each pass just before it draws them.
// Main thread only.
//
// The class is spread over several files by concern: PictureViewContainer.cpp (form,
// life cycle), PictureViewDisplay.cpp (shown picture, scrolling, rulers),
// PictureViewZoom.cpp (zoom, conversions, view state), PictureViewModes.cpp (modes,
// selections, annotations), PictureViewPaint*.cpp (the paint pass),
// PictureViewTools*.cpp (the mouse and keyboard tools).
#include "engine/overlays/DynaPDFAnnotationExMBS.h"
#include "controls/clsAdjustingContainerControl.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Records.h"
#include "platform/pdflib/PdfTypes.h"
#include "platform/shapes/Group2D.h"
#include "view/PictureViewPaintPicture.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGroupBox;
class QTimer;
class QPainter;
class clsDraggableRect;
class clsPDFRasterParams;
class clsRasterizationManager;
class PictureViewBackdrop;
class ScrollCanvas;
class SCScrollBar;
class RulerCanvas;
class contCoordinateDisplay;

class PictureViewContainer : public clsAdjustingContainerControl, public ifDarkmodeResponder {
    Q_OBJECT
public:
    // Design size of the form.
    static constexpr int kDesignWidth = 737, kDesignHeight = 660;

    explicit PictureViewContainer(QWidget *parent = nullptr);
    ~PictureViewContainer() override;

    // The coordinator the view (and its readout) reads; the program's one
    // (thePDFManager) unless a host or a test gives another, which must outlive the
    // view. Set before the view opens.
    void setCoordinator(clsRasterizationManager *coordinator);
    clsRasterizationManager &thePDFManager() const;

    // --- controls ---------------------------------------------------------------------
    QGroupBox *GroupBox1() const { return mGroupBox1; }
    PictureViewBackdrop *Rectangle1() const { return mRectangle1; }
    SCScrollBar *vSCScrollBar() const { return mVSCScrollBar; }
    SCScrollBar *hSCScrollBar() const { return mHSCScrollBar; }
    RulerCanvas *topRuler() const { return mTopRuler; }
    RulerCanvas *leftRuler() const { return mLeftRuler; }
    ScrollCanvas *Canvas1() const { return mCanvas1; }
    contCoordinateDisplay *coordDisplay1() const { return mCoordDisplay1; }

    // --- life cycle -------------------------------------------------------------------
    // The opening sequence, run once by the base's Open2 (on the first show, or when a
    // host calls ensureOpened before that).
    void Event_Open2();
    void Event_Close();
    void handleResize();
    void refreshForDarkMode() override;

    // --- the raster parameters in use ------------------------------------------------
    // The view's own record when a host gave one, else the coordinator's.
    const clsPDFRasterParams &RasterParams() const;
    // Held by reference: later changes through the same object are seen. Null makes
    // the view follow the coordinator again.
    void setRasterParams(std::shared_ptr<const clsPDFRasterParams> params) { mRasterParams = std::move(params); }

    // --- shown picture, scrolling, rulers ----------------------------------------------
    // index 0 PDF 1, 1 PDF 2, 2 the difference, 3 the differences only, negative
    // nothing; a null picture takes the view's own or the coordinator's.
    void setDisplayPic(qint64 index, const QImage &picture = QImage());
    void Clear();
    void updateScrollBars();
    qint64 getDisplayWidth() const;
    qint64 getDisplayHeight() const;
    void setTitle(const QString &title);
    QImage PrivatePDF1Pic() const { return mPrivatePDF1Pic; }
    QImage PrivatePDF2Pic() const { return mPrivatePDF2Pic; }
    void setPrivatePDF1Pic(const QImage &picture) { mPrivatePDF1Pic = picture; }
    void setPrivatePDF2Pic(const QImage &picture) { mPrivatePDF2Pic = picture; }
    // The host's answer to containerScrollEvent.
    void doScroll(qint64 x, qint64 y);
    // The window that holds the view is the active viewer window and the mouse lies
    // inside the canvas, 1 pixel in from its edges.
    bool mouseIsInCanvas() const;

    // --- zoom, coordinates, view state ----------------------------------------------
    void setScaleFactor(double newFactor, bool recentre);
    void setNextHigherScaleFactor(qint64 x, qint64 y);
    void setNextLowerScaleFactor(qint64 x, qint64 y);
    void scaleAndCenter(double newFactor, qint64 x, qint64 y);
    // Zooms by a number of steps (negative: out), keeping the picture under canvas point
    // (x, y) where it is: the zoom at the mouse of Ctrl with the wheel.
    void stepScaleFactorAbout(qint64 steps, qint64 x, qint64 y);
    void scaleAndScrollToFitBBoxInView(const PdfRect &rect, qint64 pdfNum, bool unused = false);
    void clearHighlightedBBox();
    void refreshForScale(qint64 percent);
    // Repaints the view and its canvas (a widget of its own, which a repaint of the
    // view alone leaves as it was): what a notification to refresh asks for.
    void refresh();
    modV4Globals::pdfViewParams getParams() const;
    void setParams(const modV4Globals::pdfViewParams &params);
    void setPDFVisible(bool visible);
    void setPDFBoxesVisible(bool visible);
    void setUOM(qint64 unitCode);
    void translateScreenCoordToRealCoord(qint64 vx, qint64 vy, double &x, double &y) const;
    void translateRealCoordToScreenCoord(double x, double y, qint64 &vx, qint64 &vy) const;
    modV4Globals::vhPoint getDocXYFromXY(qint64 vx, qint64 vy) const;

    // --- modes, selections, annotations ---------------------------------------------
    void SetMode(qint64 mode);
    std::shared_ptr<Group2D> getCurrentDraggableGroup() const;
    // Throws NilObjectException without the group or its draggable rectangle.
    std::shared_ptr<clsDraggableRect> getDraggableRectFromGroup() const;
    qint64 SelectedIndexPDF1() const { return mSelectedIndexPDF1; }
    qint64 SelectedIndexPDF2() const { return mSelectedIndexPDF2; }
    void setSelectedIndexPDF1(qint64 index);
    void setSelectedIndexPDF2(qint64 index);
    bool doShowRectangles() const { return mdoShowRectangles; }
    void setDoShowRectangles(bool show) { mdoShowRectangles = show; }
    void selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo);
    void highlightAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum);

    // --- mouse and keyboard tools ------------------------------------------------------
    // The canvas's press, drag and release, in canvas coordinates. The press answers
    // whether it takes the press (every press but a contextual click).
    bool Canvas1_MouseDown(qint64 x, qint64 y);
    void Canvas1_MouseDrag(qint64 x, qint64 y);
    void Canvas1_MouseUp(qint64 x, qint64 y);
    // The pointer over the draggable rectangle (content coordinates): cursor and handle highlight.
    void checkMousePos(qint64 x, qint64 y);
    // A key typed on the view (its text, or the space and the zoom keys by their
    // code): true consumes it. The wheel, in scroll lines, positive right and down.
    bool Event_KeyDown(const QString &key);
    // The pointer over the canvas without a button: cursor, ruler marks, readout.
    void Canvas1_MouseEnter();
    void Canvas1_MouseMove(qint64 x, qint64 y);
    void Canvas1_MouseExit();
    bool Event_MouseWheel(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);
    // The view's own press, drag and release, in view coordinates: a press in a ruler
    // drags a new guide out of it while guide dragging is on.
    bool Event_MouseDown(qint64 x, qint64 y);
    void Event_MouseDrag(qint64 x, qint64 y);
    void Event_MouseUp(qint64 x, qint64 y);
    // Whether a view position lies on a control, both far edges included.
    bool isMouseInLeftRuler(qint64 x, qint64 y) const;
    bool isMouseInTopRuler(qint64 x, qint64 y) const;
    bool isMouseInPictureCanvas(qint64 x, qint64 y) const;

    // --- ruler guides: positions only, in page units at zoom 1 (vertical: true for the
    // x positions of the vertical guides, false for the y positions of the horizontal ones)
    qint64 createNewGuideAndGetIndex(double position, bool vertical);
    // An index above the last does nothing; a negative one throws std::out_of_range.
    void moveGuideAtIndexToVal(qint64 index, bool vertical, double position);
    // Throws std::out_of_range for an index outside the list.
    void removeGuideAtIndex(qint64 index, bool vertical);
    void deleteAllGuides();
    // The guide within 2 canvas pixels of (x, y), the nearest; -1 for none.
    qint64 getGuideIndexWithinTolerance(qint64 x, qint64 y, bool &vertical) const;
    // Distinct whole-number positions, the measure the drag limit counts.
    qint64 getNumHGuides() const;
    qint64 getNumVGuides() const;
    std::vector<double> &getHGuides() { return mHGuides; }
    std::vector<double> &getVGuides() { return mVGuides; }
    void setAllowGuideDraging(bool allow) { mAllowGuideDraging = allow; }

    // --- the paint pass ---------------------------------------------------------------
    // The whole canvas content for a canvas of width x height with its content origin
    // at (xOrigin, yOrigin). Throws what a step throws; Canvas1_Paint catches it.
    void paintPass(QPainter &g, int width, int height, int xOrigin, int yOrigin);

    // --- fields (hosts and the mouse tools read and set some directly) ----------------
    // What is shown.
    QImage mDisplayPic;                 // null: nothing
    qint64 mCurrentPicIndex = 0;        // 1 PDF 1, 2 PDF 2, 3 difference, 4 differences only, -1 none
    modV4Globals::pdfViewParams mPDFViewParams;  // its two flags are the visibility switches
    double mScaleFactor = 1.0;
    std::vector<double> mScaleFactorsArray;
    qint64 topType = 0, sideType = 0;

    // Modes, selections, overlays.
    qint64 mCurrentMode = 1;            // 1 viewing, 2 rectangle picking, 3 raster-rectangle editing
    bool mdoShowRectangles = true;
    qint64 mSelectedIndexPDF1 = 0, mSelectedIndexPDF2 = 0;
    std::vector<qint64> mRectIndicesAlreadySelected1, mRectIndicesAlreadySelected2;
    std::shared_ptr<Group2D> mPDF1Rects, mPDF2Rects;
    std::shared_ptr<Group2D> mTheDraggableRectGroup1, mTheDraggableRectGroup2;
    double mPDF1MediaVectorCenterX = 0, mPDF1MediaVectorCenterY = 0;
    double mPDF2MediaVectorCenterX = 0, mPDF2MediaVectorCenterY = 0;
    std::optional<PdfRect> mPDF1BoxToHilite, mPDF2BoxToHilite;
    std::shared_ptr<Group2D> mPDF1Group2DToHilite, mPDF2Group2DToHilite;
    DynaPDFAnnotationExRef mCurrentlySelectedAnnotation;
    DynaPDFAnnotationExRef mCurrentAnnotation2Highlight;
    qint64 mCurrentMouseOverAnnotationParent = 0;

    // Mouse tools.
    qint64 mMouseDownX = -1, mMouseDownY = -1;
    qint64 mMouseDownXOrigin = 0, mMouseDownYOrigin = 0;
    qint64 mMouseDragX = 0, mMouseDragY = 0;
    bool mDragging = false;
    qint64 mLastMouseX = 0, mLastMouseY = 0;
    bool mMouseIsInPage = false;
    bool mAllowGuideDraging = false;
    std::vector<double> mHGuides, mVGuides;
    qint64 mMaxNumGuides = 2;
    qint64 mGuideBeingDraggedIndex = -1;  // none
    bool mDragginHGuide = false, mDragginVGuide = false;
    bool mNewHGuideCreated = false, mNewVGuideCreated = false;

signals:
    // The scroll position, in content pixels, the view asks to be shown; every host
    // answers with doScroll(x, y).
    void containerScrollEvent(qint64 x, qint64 y);
    void guideCreated(qint64 numHGuides, qint64 numVGuides);
    void mouseEnteredPage();
    void mouseExitedPage();
    // The mouse in page units from the shown picture's top-left corner, y downward.
    void mouseMoved(double x, double y);
    // The host's own set-up, the last step of opening.
    void open2();
    void selectedRectChanged(qint64 pdfNum, qint64 index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Control event handlers.
    void vSCScrollBar_valueChanged();
    void hSCScrollBar_valueChanged();
    void Canvas1_scrollEvent(qint64 x, qint64 y);
    void Canvas1_updateRulers(qint64 horizontal, qint64 vertical);
    void Canvas1_Paint(QPainter &g);

    // Tools: the canvas hand-offs, a timer that repeats the drag step while the
    // button is held outside the canvas (Qt sends no moves then), one automatic
    // scrolling step, and the guard that keeps failures out of the toolkit's events.
    void installTools();
    void toolDragEvent(qint64 x, qint64 y);
    void applyHoverCursor(bool entering, qint64 x, qint64 y);
    void autoScrollStep(qint64 x, qint64 y);
    std::shared_ptr<clsDraggableRect> draggableRectOrNone() const;
    void runGuarded(const char *handler, const std::function<void()> &step);
    QTimer *mDragRepeatTimer = nullptr;
    qint64 mLastDragX = 0, mLastDragY = 0;
    // What the wheel turned that is not yet worth a whole scroll line or zoom step:
    // eighths of a degree times the scroll lines per notch, touchpad pixels, and
    // eighths of a degree turned with Ctrl.
    QPoint mWheelAngleRest;
    QPoint mWheelPixelRest;
    int mWheelZoomRest = 0;
    bool mViewPressTaken = false;  // the view's own handlers took the press being held

    void layoutControls(int width, int height);
    void blitRulers();
    void invalidateCanvas(bool erase);
    void applyExtentAndSteps();
    QPoint canvasMouse() const;

    // Paint pass layers.
    struct PassValues;
    void paintPagePicture(QPainter &g, const PassValues &v);
    void paintDifferenceHighlight(QPainter &g, const PassValues &v);
    void paintPageBoxes(QPainter &g, const PassValues &v, qint64 pdfNum);
    void paintMarquee(QPainter &g, const PassValues &v);
    void paintContentRectangles(QPainter &g, const PassValues &v);
    void paintRasterRectangle(QPainter &g, const PassValues &v);
    void paintAnnotations(QPainter &g, const PassValues &v);
    // The current page's annotation groups, turned and placed as the pass draws them.
    void forEachAnnotationGroup(const PassValues &v, const std::function<void(const Group2D &)> &each);
    PassValues passValues(int width, int height, int xOrigin, int yOrigin) const;
    // Where the canvas shows the current page's annotation marks, in its coordinates: at most
    // `most` of them, spread over each document's marks.
    QList<QRect> annotationMarkAreas(int most);
    void placeDocumentOverlay(Group2D &group, const PassValues &v, qint64 pdfNum, double cx, double cy) const;
    void placeDocumentOverlay(Group2D &group, const PassValues &v, qint64 pdfNum) const;
    // A box of document pdfNum as the paint pass draws it at zoom 1: its centre (x, y in
    // the document's overlay units, down from the media box's top) turned with the
    // page's boxes and scaled by the document's scale about the document's overlay
    // origin, and its w x h as drawn (swapped on a quarter turn).
    struct DrawnBox {
        double centreX = 0, centreY = 0, width = 0, height = 0;
    };
    DrawnBox drawnBox(qint64 pdfNum, double x, double y, double w, double h) const;
    // The pictures shown averaged down to the size they are drawn at, while they are
    // drawn smaller than their pixels (made by the pass, kept until the size changes).
    modPictureViewPaint::ShrunkPicture mShrunkPic;

    clsRasterizationManager *mCoordinator = nullptr;
    std::shared_ptr<const clsPDFRasterParams> mRasterParams;
    QImage mPrivatePDF1Pic, mPrivatePDF2Pic;
    bool mRegisteredForDarkMode = false;

    QGroupBox *mGroupBox1 = nullptr;
    PictureViewBackdrop *mRectangle1 = nullptr;
    SCScrollBar *mVSCScrollBar = nullptr;
    SCScrollBar *mHSCScrollBar = nullptr;
    RulerCanvas *mTopRuler = nullptr;
    RulerCanvas *mLeftRuler = nullptr;
    ScrollCanvas *mCanvas1 = nullptr;
    contCoordinateDisplay *mCoordDisplay1 = nullptr;
};
