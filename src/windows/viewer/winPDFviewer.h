#pragma once
// The viewer window: one picture of the current page pair (PDF 1, PDF 2, the
// difference over the pages or the differences alone) in a picture view, with the
// zoom control, the page selector, the display choice, the option check boxes, the
// animation, the window synchronisation, a status line and the layer lists of both
// documents beside a splitter. It follows the coordinator from its opening to its
// closing; the registry (ifWindowRegistryRole) makes, lists and synchronises viewers.
//
// The class is spread over files by concern: winPDFviewer.cpp (form, opening, window
// events, View menu), ViewerRendering.cpp (notifications, renderChanged, status line),
// ViewerDisplay.cpp (display code, check boxes, title), ViewerZoomSync.cpp (zoom,
// scrolling, pages, synchronisation), ViewerAnimation.cpp, ViewerHighlight.cpp,
// ViewerLayers.cpp, ViewerSplitter.cpp. Main thread only.
#include "engine/coordinator/PageLayersReader.h"
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "foundation/roles/ifMenuItemHandler.h"
#include "foundation/modV4Records.h"
#include "view/ifPDFViewWindow.h"
#include "windows/viewer/ViewerEdgeLocks.h"
#include "windows/workaroundWindow.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QPainter;
class QLabel;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class clsRasterizationManager;
class contPageSelector;
class myBevelButton;
class myButton;
class PictureViewContainer;
class zoomCtrl2;
class WindowSplitter;
class ViewerLayerHeader;

class winPDFviewer : public workaroundWindow,
                     public ifPDFRasterizationObserver,
                     public ifPDFViewWindow,
                     public ifMenuItemHandler {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 940, kDesignHeight = 760;
    static constexpr int kMinWidth = 732, kMinHeight = 400;

    // Builds the window and runs its opening; with a source it then takes over the
    // source's size and view. The coordinator is the program's unless one is given
    // (it must outlive the window).
    explicit winPDFviewer(winPDFviewer *source = nullptr, clsRasterizationManager *coordinator = nullptr);
    ~winPDFviewer() override;

    clsRasterizationManager &thePDFManager() const { return *mManager; }

    // --- controls, by their names -------------------------------------------------------
    QTimer *Timer1() const { return mTimer1; }
    zoomCtrl2 *zoomCtrl1() const { return mZoomCtrl1; }
    PictureViewContainer *PictureViewContainer1() const { return mPictureViewContainer1; }
    QFrame *rectPleaseWait() const { return mRectPleaseWait; }
    QLabel *labelPleaseWait() const { return mLabelPleaseWait; }
    QLabel *stLockState() const { return mStLockState; }
    QCheckBox *cbShowAnnotations() const { return mCbShowAnnotations; }
    QCheckBox *cbShowTextDiffs() const { return mCbShowTextDiffs; }
    QLabel *stNumBadPxels() const { return mStNumBadPxels; }
    QFrame *Separator1() const { return mSeparator1; }
    QTimer *Timer3() const { return mTimer3; }
    QCheckBox *cbBoxes() const { return mCbBoxes; }
    QSlider *slidAnimSpeed() const { return mSlidAnimSpeed; }
    QCheckBox *cbPDF() const { return mCbPDF; }
    QLabel *Label1() const { return mLabel1; }
    myBevelButton *bbAnimate() const { return mBbAnimate; }
    QTreeWidget *lbLayers1() const { return mLbLayers1; }
    QTreeWidget *lbLayers2() const { return mLbLayers2; }
    QTimer *timerPDFLayerAction() const { return mTimerPDFLayerAction; }
    QTimer *timerStillDrawing() const { return mTimerStillDrawing; }
    myButton *myButtonSynch() const { return mMyButtonSynch; }
    myBevelButton *myBBDisplayPDF() const { return mMyBBDisplayPDF; }
    WindowSplitter *WindowSplitter1() const { return mWindowSplitter1; }
    ViewerLayerHeader *cnvsPDF1Layers() const { return mCnvsPDF1Layers; }
    ViewerLayerHeader *cnvsPDF2Layers() const { return mCnvsPDF2Layers; }
    contPageSelector *contPageSelector1() const { return mContPageSelector1; }
    // The content area the controls are placed in (window coordinates of the form).
    QWidget *contentArea() const { return mContent; }

    // --- fields ----------------------------------------------------------------------------
    qint64 mAnimatedIconPosition = 0;
    qint64 mAnimateMode = 0;
    bool mCommandKeyModeOverride = false;
    // The Command key is followed from the window's creation to its first
    // deactivation, and from each activation to the next deactivation.
    bool mCommandKeyFollowed = true;
    qint64 mCurrentMode = 1;
    bool mMouseInMe = false;
    qint64 mPDFBeingDisplayed = 0;
    bool mSelfUpdateInProgress = false;
    bool mSplitterIsDocked = false;
    qint64 mSplitterPos = 0;
    QString mTheTitle;

    // --- View menu -----------------------------------------------------------------------
    bool _ViewDiff_Action();
    bool _ViewPDF1_Action();
    bool _ViewPDF2_Action();
    bool _ViewToggle_Action();
    // The menu role hands these items to the front viewer.
    bool handlesMenuItem(const QString &itemName) const override;
    bool doMenuItem(const QString &itemName) override;

    // --- rendering notifications (ifPDFRasterizationObserver) ------------------------
    void clear() override;
    void clearHilitedBBox() override;
    void diffHighlightChanged() override;
    void hiliteBBox(qint64 pdfNum, const PdfRect &rect) override;
    void mouseCorrdinatesChanged(float x, float y, const DynaPDFAnnotationExRef &annotation, qint64 pdfNum) override;
    void paramsChanged() override;
    void pdfLoaded(qint64 pdfNum, clsDynaPDFMBS *pdf) override;
    void picReady(const clsRasterizationResult &result) override;
    void rasterizationBegun() override;
    void refresh() override;
    void selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomToAnnotation) override;
    void uomChanged(qint64 uom) override;

    // --- the window's methods ---------------------------------------------------------
    void enableToolBarButtons() {}
    modV4Globals::pdfViewParams getRenderParams() const;
    void positionLayerControls();
    void renderChanged();
    void setAnimateSegmentIcon(qint64 position);
    void setAnimVal(qint64 speed);
    void setLockPic();
    void setMode(const QString &toolName) { (void)toolName; }
    void setNumPages();
    void setPDFbeingDisplayed(qint64 code);
    // The user's choice of the picture shown, by the pop-up or a View menu command:
    // shown, and kept with the window's settings for the next start.
    void choosePDFbeingDisplayed(qint64 code);
    void setRenderParams(const modV4Globals::pdfViewParams &params);
    void setScales(qint64 percent);
    void setSplitterPos(qint64 position);
    void SetView2FitInView();
    void setViewPercent(qint64 percent);
    void syncToWindow(winPDFviewer *source);
    void titleSelf();
    // The number of its View menu entry: a viewer after the first says which one it is
    // in its title.
    void setViewNumber(qint64 number);
    void turnAnimationOnOff(bool on);
    // Shows the layer list of that document's current page: its rows once they are
    // read, "Please wait…" while they are read for longer than kLayersLateMs, or why
    // they could not be read.
    void updateLayers(qint64 pdfNum);
    static constexpr int kLayersLateMs = 300;
    // Some list waits for its layers (for tests).
    bool layersComing() const;
    void userDraggedMarqueeEvent(double scaleFactor) override;

    // --- control handlers (public so that tests can raise them as the controls do) ----
    void Timer1_Action();
    void zoomCtrl1_valChangedEvent(qint64 percent);
    qint64 zoomCtrl1_modeSetEvent(qint64 mode);
    void zoomCtrl1_Open2();
    void PictureViewContainer1_containerScrollEvent(qint64 x, qint64 y);
    void PictureViewContainer1_open2();
    void PictureViewContainer1_mouseMoved(double x, double y);
    void PictureViewContainer1_MouseExit();
    void cbShowAnnotations_Action();
    void cbShowTextDiffs_Action();
    // The Command key (Ctrl here) held or let go: the key tracker tells each change of
    // the modifiers, so the window system is not polled for them.
    void commandKeyChanged(Qt::KeyboardModifiers modifiers);
    void Timer3_Action();
    void cbBoxes_Action();
    void slidAnimSpeed_ValueChanged();
    void cbPDF_Action();
    void bbAnimate_Open();
    void bbAnimate_MenuAction(QAction *item);
    void lbLayers_CellAction();
    void lbLayers_MouseMove();
    void timerPDFLayerAction_Action();
    void myButtonSynch_Action();
    void myButtonSynch_Open2();
    void myBBDisplayPDF_Open();
    void myBBDisplayPDF_MenuAction(QAction *item);
    void WindowSplitter1_Open();
    void WindowSplitter1_SplitterMoved(qint64 position, qint64 unused);
    void WindowSplitter1_Docked(bool flag);
    void WindowSplitter1_Undocked(bool flag);
    void contPageSelector1_Open3();
    void contPageSelector1_valueChanged(qint64 page);
    void stLockState_Open();
    // cnvsPDF1Layers_Paint and cnvsPDF2Layers_Paint.
    void cnvsLayers_Paint(QPainter &g, qint64 pdfNum);

    // --- window events --------------------------------------------------------------------
    // True refuses the close (quitting: false).
    bool Event_CancelClose(bool appQuitting);
    bool Event_MouseDown(bool contextualClick) { return !contextualClick; }

    // The timer period for a speed of 0 to 100 (others are clamped first).
    static int animationPeriod(qint64 speed);

protected:
    void Event_close() override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createControls();
    void installMenuBar();
    void openControls();
    void Event_Open();
    void Event_Activate();
    void Event_Resizing();
    void Event_Resized();
    void scaleRefresh();
    void placeControls();
    void rebuildAnimateMenu(const QStringList &rows);
    void setDisplayEnabled(bool enabled);
    // The please-wait cover over the picture view and "Rasterization in Progress".
    void showCover();
    // The cover names the page that is still being drawn, and how to show another.
    void tellStillDrawing();

    std::shared_ptr<clsRasterizationManager> mManagerHold;
    clsRasterizationManager *mManager = nullptr;
    ViewerEdgeLocks mLocks;
    QTimer *mResizedTimer = nullptr;  // the end of a resize: 150 ms without a further one
    bool mBuilt = false;
    qint64 mViewNumber = 1;
    qint64 mRasterizationsBegun = 0;  // counts rasterizationBegun: did a hand-over render?
    // The layers each document's current page uses, highest first: read once per page
    // (a page's content does not change while it is shown; a new page comes with
    // pdfLoaded, which drops the scan), not at each of the picture-ready notices a page
    // brings, and read on the window's own thread (PageLayersReader): reading them
    // reads the whole content.
    struct LayerScan {
        const void *document = nullptr;
        qint64 asked = 0;                               // the question that reads it
        std::optional<PageLayersReader::Layers> layers;  // none while it is read
        bool late = false;                              // read for kLayersLateMs already
    };
    std::optional<LayerScan> mLayerScans[2];
    std::unique_ptr<PageLayersReader> mLayersReader;  // made on the first question
    qint64 mLayersAsked = 0;
    QTimer *mLayersLate = nullptr;
    // A side panel's place applied while the lists were read: shut once they are read
    // without a row.
    std::optional<qint64> mSplitterPosWhenRead;
    // Asks for the layers of every page whose list has none yet, in one question.
    void askLayers();
    void layersRead(qint64 asked, const PageLayersReader::Layers &layers1, const PageLayersReader::Layers &layers2);
    void showLayersLate();

    QWidget *mContent = nullptr;
    QTimer *mTimer1 = nullptr;
    zoomCtrl2 *mZoomCtrl1 = nullptr;
    PictureViewContainer *mPictureViewContainer1 = nullptr;
    QFrame *mRectPleaseWait = nullptr;
    QLabel *mLabelPleaseWait = nullptr;
    QLabel *mStLockState = nullptr;
    QCheckBox *mCbShowAnnotations = nullptr;
    QCheckBox *mCbShowTextDiffs = nullptr;
    QLabel *mStNumBadPxels = nullptr;
    QFrame *mSeparator1 = nullptr;
    QTimer *mTimer3 = nullptr;
    QCheckBox *mCbBoxes = nullptr;
    QSlider *mSlidAnimSpeed = nullptr;
    QCheckBox *mCbPDF = nullptr;
    QLabel *mLabel1 = nullptr;
    myBevelButton *mBbAnimate = nullptr;
    QTreeWidget *mLbLayers1 = nullptr;
    QTreeWidget *mLbLayers2 = nullptr;
    QTimer *mTimerPDFLayerAction = nullptr;
    QTimer *mTimerStillDrawing = nullptr;  // from the cover's showing to its naming of the page
    myButton *mMyButtonSynch = nullptr;
    myBevelButton *mMyBBDisplayPDF = nullptr;
    WindowSplitter *mWindowSplitter1 = nullptr;
    ViewerLayerHeader *mCnvsPDF1Layers = nullptr;
    ViewerLayerHeader *mCnvsPDF2Layers = nullptr;
    contPageSelector *mContPageSelector1 = nullptr;
};
