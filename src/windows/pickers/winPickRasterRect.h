#pragma once
// "Drag a Comparison Rectangle": the modal dialog in which the user drags, on the
// current page of PDF 1 or PDF 2, the rectangle the comparison of that document is
// cut to. On "Crop" the rectangle becomes the shown document's custom rendering box
// and the caller's parameters get box code 5 (PDF 1) or 15 (PDF 2).
//
// The dialog draws both pages the comparison shows whole (media box, one pixel per
// point) on the coordinator's render pool (PickerShownPages.h) and gets the pictures
// back through the coordinator's results queue, which the modal run drains; until
// then each side shows the coordinator's picture. The draggable rectangles are the picture view's, built from the
// coordinator's state when the view opens; they are held in page points, so they
// line up with the dialog's own pictures whatever the comparison's box or resolution.
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "foundation/roles/ifMenuItemHandler.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "view/ifPDFViewWindow.h"
#include "windows/viewer/ViewerEdgeLocks.h"
#include "windows/workaroundWindow.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

class PictureViewContainer;
class QFrame;
class clsRasterizationManager;
class clsSegmentedControl;
class containerOKCancel;
class zoomCtrl2;

class winPickRasterRect : public workaroundDialog,
                          public ifPDFRasterizationObserver,
                          public ifPDFViewWindow,
                          public ifMenuItemHandler {
public:
    static constexpr const char *kJobPDF1 = "DefiningCompareRectPDF1";
    static constexpr const char *kJobPDF2 = "DefiningCompareRectPDF2";
    static constexpr const char *kPlacementKey = "winPickComparisonRect";

    // Subscribes to the coordinator (the program's when none is given).
    explicit winPickRasterRect(std::shared_ptr<clsRasterizationManager> manager = nullptr, QWidget *parent = nullptr);
    ~winPickRasterRect() override;

    // Shows page1 of file1 or page2 of file2 with the draggable rectangle and runs
    // modally. "Crop": true, params' box code 5 or 15 and the shown document's custom
    // rendering box the dragged rectangle (both unchanged when the view has none);
    // "Cancel": false, nothing changed. The dialog is unsubscribed and closed when
    // this returns, also when a step fails.
    bool getComparisonRectOK(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, const QString &file1,
                             const QString &file2, qint64 page1, qint64 page2, clsPDFRasterParams &params);

    // The controls, by their names in the form.
    PictureViewContainer *PictureViewContainer1() const { return mView; }
    QFrame *Separator1() const { return mSeparator; }
    clsSegmentedControl *segCtrlPDFDisplay() const { return mSegments; }
    zoomCtrl2 *zoomCtrl1() const { return mZoom; }
    containerOKCancel *containerOKCancel1() const { return mOKCancel; }

    // The handlers the form binds.
    void PictureViewContainer1_containerScrollEvent(qint64 h, qint64 v);
    void PictureViewContainer1_open2();
    void PictureViewContainer1_mouseMoved(double x, double y);
    void PictureViewContainer1_MouseExit();
    void PictureViewContainer1_guideCreated(qint64 h, qint64 v) { (void)h, (void)v; }
    void segCtrlPDFDisplay_Action(int index);
    void zoomCtrl1_valChangedEvent(qint64 percent);
    qint64 zoomCtrl1_modeSetEvent(qint64 mode);
    void zoomCtrl1_Open2();
    void containerOKCancel1_okPushed();
    void containerOKCancel1_cancelPushed();

    // Documents and display.
    void setPDFbeingDisplayed(qint64 n);
    void renderChanged();
    void setPDF1() { showDocument(0); }
    void setPDF2() { showDocument(1); }
    void setScales(qint64 percent);
    void setViewPercent(qint64 percent);
    void setPDFDiff() {}
    modV4Globals::pdfViewParams getRenderParams() const;

    // ifMenuItemHandler: the twelve View items.
    bool handlesMenuItem(const QString &itemName) const override;
    bool doMenuItem(const QString &itemName) override;

    // ifPDFViewWindow
    void userDraggedMarqueeEvent(double scaleFactor) override;

    // ifPDFRasterizationObserver: the pictures, the start of a render, the unit.
    void picReady(const clsRasterizationResult &result) override;
    void rasterizationBegun() override;
    void uomChanged(qint64 uom) override;

    // State, as the dialog's parts share it.
    bool okPushed() const { return mOKPushed; }
    qint64 pdfBeingDisplayed() const { return mPDFBeingDisplayed; }
    qint64 currentDisplayPic() const { return mCurrentDisplayPic; }
    const QString &theTitle() const { return mTheTitle; }
    const QImage &pic(int pdfNum) const { return pdfNum == 1 ? mMyMediaBox72dpiPicPDF1 : mMyMediaBox72dpiPicPDF2; }
    const clsPDFRasterParams *privateParams() const { return mMyPrivatePDFRasterParams.get(); }
    bool subscribed() const { return mSubscribed; }
    // The round of the renders asked for last: only results that carry it are taken.
    qint64 round() const { return mRound; }

    // The fit percentage of a zoom mode for a display area, picture and resolution
    // factor: 0 for no picture or a mode other than -1 (width), -2 (height), -3 (page).
    static qint64 fitPercent(qint64 mode, double width, double height, const QImage &picture, double factor);
    // A zoom factor as a whole percentage, truncated toward zero.
    static qint64 percentOf(double scaleFactor);

protected:
    void Event_close() override;
    // Escape and a window manager's close answer as Cancel.
    void reject() override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The mouse leaving the picture view.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Open();

    void doRasterize();
    void placeRectangle(int n);
    void showDocument(qint64 n);
    void selectSegment(qint64 n);
    void applyCrop(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, clsPDFRasterParams &params);
    bool zoomStep(bool larger);
    void storePlacement();
    void unsubscribe();

    std::shared_ptr<clsRasterizationManager> mManager;
    bool mSubscribed = false;
    bool mOpened = false;

    PictureViewContainer *mView = nullptr;
    QFrame *mSeparator = nullptr;
    clsSegmentedControl *mSegments = nullptr;
    zoomCtrl2 *mZoom = nullptr;
    containerOKCancel *mOKCancel = nullptr;
    ViewerEdgeLocks mLocks{QSize(900, 760)};

    QString mPDFfile1, mPDFfile2;
    qint64 mPageNum1 = 0, mPageNum2 = 0;
    std::optional<PdfRect> mMedia1, mMedia2;  // of the pages drawn
    qint64 mRound = 0;                        // of the renders asked for last
    const std::shared_ptr<pdflib::RenderStop> mStop = std::make_shared<pdflib::RenderStop>();
    // Shared with the picture view, which draws by it.
    std::shared_ptr<clsPDFRasterParams> mMyPrivatePDFRasterParams;
    QImage mMyMediaBox72dpiPicPDF1, mMyMediaBox72dpiPicPDF2;
    qint64 mPDFBeingDisplayed = 0;
    qint64 mCurrentDisplayPic = 0;
    QString mTheTitle;
    bool mSelfUpdateInProgress = false;
    bool mOKPushed = false;
};
