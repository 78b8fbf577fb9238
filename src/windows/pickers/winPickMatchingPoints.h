#pragma once
// "Select Matching Points": the modal dialog in which the user marks one feature on
// the current page of each document, in two enlarged views, with a preview of both
// regions laid over each other on the marked points between them.
//
// The dialog draws the part of each page the comparison shows that a view shows, on
// the coordinator's render pool (PickerShownPages.h), and gets the pictures back
// through the coordinator's results queue, which the modal run drains; a view is
// empty until its picture is in. The pages' media boxes come from the comparison's
// documents, so the dialog opens on the pages the comparison shows, and only on them.
// Points are held in page points. The points it is given and hands back are
// reference points, which carry the media box's left edge by the page's rotation (as
// the alignment reads them): it takes that off on the way in and adds it on the way
// out, so a point confirmed unmoved comes back as it went in.
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/rawbitmap/Effects.h"
#include "windows/pickers/PickerGeometry.h"
#include "windows/workaroundWindow.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

class QLabel;
class clsEnlargedPDFViewingCanvas;
class clsPreviewCanvas;
class clsRasterizationManager;
class clsSegmentedControl;
class containerOKCancel;

class winPickMatchingPoints : public workaroundDialog, public ifPDFRasterizationObserver {
public:
    static constexpr const char *kJobPDF1 = "PickingPointsPDF1";
    static constexpr const char *kJobPDF2 = "PickingPointsPDF2";

    // Subscribes to the coordinator (the program's when none is given).
    explicit winPickMatchingPoints(std::shared_ptr<clsRasterizationManager> manager = nullptr,
                                   QWidget *parent = nullptr);
    ~winPickMatchingPoints() override;

    // Shows page1 of file1 and page2 of file2 around pt1 and pt2 (page points) and
    // runs modally. OK: true, and pt1 and pt2 hold the picked points; Cancel: false,
    // both unchanged. A file or page that cannot be drawn (gone, or not the one the
    // comparison shows), or a page without extent, is told with an "Oops" alert before
    // anything is shown (false); without the comparison's documents the request throws.
    // The dialog is closed and unsubscribed when this returns, also when a step fails.
    bool getPreciseCoordinates(const QString &file1, const QString &file2, qint64 page1, qint64 page2, QPointF &pt1,
                               QPointF &pt2, const QString &prompt);

    // The controls, by their names in the form.
    containerOKCancel *containerOKCancel1() const { return mOKCancel; }
    QLabel *Label1() const { return mLabel1; }
    QLabel *labelCoords1() const { return mLabelCoords1; }
    QLabel *labelCoords2() const { return mLabelCoords2; }
    clsEnlargedPDFViewingCanvas *Canvas1() const { return mCanvas1; }
    clsEnlargedPDFViewingCanvas *Canvas2() const { return mCanvas2; }
    QLabel *labelPrompt() const { return mLabelPrompt; }
    QLabel *Label2() const { return mLabel2; }
    QLabel *Label3() const { return mLabel3; }
    clsSegmentedControl *SegmentedControl1() const { return mSegments; }
    clsPreviewCanvas *CanvasAlignment() const { return mCanvasAlignment; }
    QLabel *Label4() const { return mLabel4; }

    // The handlers the form binds.
    void containerOKCancel1_okPushed();
    void containerOKCancel1_cancelPushed();
    void Canvas1_pointClicked(QPointF pt) { canvasPointClicked(1, pt); }
    void Canvas2_pointClicked(QPointF pt) { canvasPointClicked(2, pt); }
    bool Canvas1_KeyDown(int code, bool shift) { return canvasKeyDown(1, code, shift); }
    bool Canvas2_KeyDown(int code, bool shift) { return canvasKeyDown(2, code, shift); }
    void SegmentedControl1_Action(int index);

    // ifPDFRasterizationObserver
    void picReady(const clsRasterizationResult &result) override;
    void uomChanged(qint64 uom) override;

    // State, as the dialog's parts share it.
    bool okPushed() const { return mOKPushed; }
    double enlargement() const { return mEnlargementFactor; }
    double fitEnlargement() const { return mEnlargementFactorToFitBothPDFs; }
    bool atFit() const { return mEnlargementFactor == mEnlargementFactorToFitBothPDFs; }
    std::optional<QPointF> selectedPoint(int pdfNum) const { return pdfNum == 1 ? mSelectedRefPtPDF1 : mSelectedRefPtPDF2; }
    QPoint offset(int pdfNum) const { return pdfNum == 1 ? QPoint(mDX1, mDY1) : QPoint(mDX2, mDY2); }
    QPoint arrowPosition(int pdfNum) const
    {
        return pdfNum == 1 ? QPoint(mCanvas1CenterX, mCanvas1CenterY) : QPoint(mCanvas2CenterX, mCanvas2CenterY);
    }
    const QImage &alignmentPic() const { return mAlignmentPic; }
    const qv::ChannelTable &fiftyPercentMappingArr() const { return mFiftyPercentMappingArr; }
    const clsPDFRasterParams &params() const { return mParams; }
    const modPickerGeometry::PageFrame &frame(int pdfNum) const { return pdfNum == 1 ? mFrame1 : mFrame2; }
    bool subscribed() const { return mSubscribed; }
    // The round of the regions asked for last: only results that carry it are taken.
    qint64 round() const { return mRound; }

    // The page point (less the hand-back shift) a view pixel of document pdfNum shows,
    // and a point's offset from the view's centre at the current matrices.
    QPointF translateCanvasCoordinates2PDF(int pdfNum, QPointF canvas) const;
    QPointF translatePDFCoordinates2FitCanvas(int pdfNum, QPointF point) const;
    void setEnlargement(double factor);

protected:
    void Event_close() override;
    // Escape and a window manager's close answer as Cancel.
    void reject() override;

private:
    void Layout();
    void CreateControls();
    void Open();

    // Takes both shown pages and their geometry from the comparison; what is wrong, if anything.
    QString loadDocuments();
    QString setPDF(int pdfNum, const QString &file, qint64 page);
    void doRasterize();
    void updateMatrices();
    void setPic(int pdfNum, const QImage &picture, const std::optional<QPointF> &point);
    void pointClicked(int pdfNum, QPointF pt);
    void canvasPointClicked(int pdfNum, QPointF pt);
    bool canvasKeyDown(int pdfNum, int code, bool shift);
    void createAlignmentPic();
    void updateLabels();
    void unsubscribe();
    int getPicDim() const;

    std::shared_ptr<clsRasterizationManager> mManager;
    bool mSubscribed = false;

    containerOKCancel *mOKCancel = nullptr;
    QLabel *mLabel1 = nullptr, *mLabelCoords1 = nullptr, *mLabelCoords2 = nullptr, *mLabelPrompt = nullptr;
    QLabel *mLabel2 = nullptr, *mLabel3 = nullptr, *mLabel4 = nullptr;
    clsEnlargedPDFViewingCanvas *mCanvas1 = nullptr, *mCanvas2 = nullptr;
    clsSegmentedControl *mSegments = nullptr;
    clsPreviewCanvas *mCanvasAlignment = nullptr;

    qv::ChannelTable mFiftyPercentMappingArr{};
    bool mOKPushed = false;
    qint64 mCurrentUOM = 0;
    double mEnlargementFactor = 0;
    double mEnlargementFactorToFitBothPDFs = 0;
    QImage mAlignmentPic, mPic1, mPic2;
    // The regions of the last request still to come: the preview waits for both, so a
    // zoom step builds it once, never from one new region and one old one.
    int mRegionsAwaited = 0;
    std::optional<QPointF> mSelectedRefPtPDF1, mSelectedRefPtPDF2;
    QPointF mCtrPDF1, mCtrPDF2;
    qint64 mDX1 = 0, mDY1 = 0, mDX2 = 0, mDY2 = 0;
    qint64 mCanvas1CenterX = 0, mCanvas1CenterY = 0, mCanvas2CenterX = 0, mCanvas2CenterY = 0;
    PdfMatrix mMasterMatrix1, mMasterMatrix2;
    clsPDFRasterParams mParams;
    QString mPDFfile1, mPDFfile2;
    qint64 mPageNum1 = 0, mPageNum2 = 0;
    clsDynaPDFMBSPtr mPDF1, mPDF2;  // the comparison's documents of the pages drawn
    qint64 mRound = 0;              // of the regions asked for last
    std::shared_ptr<pdflib::RenderStop> mStop = std::make_shared<pdflib::RenderStop>();  // of that round
    modPickerGeometry::PageFrame mFrame1, mFrame2;
    QPointF mShift1, mShift2;  // what a reference point carries beyond its page point
};
