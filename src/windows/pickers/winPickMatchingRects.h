#pragma once
// "Select Matching Rectangles": the modal dialog in which the user clicks one of the
// rectangles found in the content of each current page, for the custom alignment by
// objects. The numbers handed back are the clicked shapes' places in the
// coordinator's content-rectangle groups, as getDynaPDFRectForRectShapeIndex takes them.
//
// Like the comparison-rectangle picker it draws both pages the comparison shows whole
// at one pixel per point on the coordinator's render pool (PickerShownPages.h) and
// gets the pictures back through the coordinator's results queue.
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "windows/viewer/ViewerEdgeLocks.h"
#include "windows/workaroundWindow.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

class PictureViewContainer;
class QLabel;
class clsRasterizationManager;
class clsSegmentedControl;
class containerOKCancel;

class winPickMatchingRects : public workaroundDialog, public ifPDFRasterizationObserver {
public:
    static constexpr const char *kJobPDF1 = "DefiningMatchRectPDF1";
    static constexpr const char *kJobPDF2 = "DefiningMatchRectPDF2";

    // Subscribes to the coordinator (the program's when none is given).
    explicit winPickMatchingRects(std::shared_ptr<clsRasterizationManager> manager = nullptr,
                                  QWidget *parent = nullptr);
    ~winPickMatchingRects() override;

    // Shows page1 of file1 and page2 of file2 with their content rectangles and runs
    // modally. OK: true, idx1 and idx2 the rectangles last picked (1 and up); Cancel:
    // false, both unchanged. params is not changed. Whatever way it ends, a failing
    // step included, the outlines are black again, the dialog is unsubscribed and closed.
    bool getMatchingRects(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2, const QString &file1,
                          const QString &file2, qint64 page1, qint64 page2, qint64 &idx1, qint64 &idx2,
                          const QString &prompt, const clsPDFRasterParams &params);

    // The controls, by their names in the form.
    containerOKCancel *containerOKCancel1() const { return mOKCancel; }
    QLabel *Label1() const { return mLabel1; }
    QLabel *labelPrompt() const { return mLabelPrompt; }
    QLabel *labelCoords1() const { return mLabelCoords1; }
    QLabel *labelCoords2() const { return mLabelCoords2; }
    clsSegmentedControl *SegmentedControl1() const { return mSegments; }
    PictureViewContainer *PictureViewContainer1() const { return mView1; }
    PictureViewContainer *PictureViewContainer2() const { return mView2; }

    // The handlers the form binds.
    void containerOKCancel1_okPushed();
    void containerOKCancel1_cancelPushed();
    void PictureViewContainer1_selectedRectChanged(qint64 doc, qint64 index);
    void PictureViewContainer2_selectedRectChanged(qint64 doc, qint64 index);
    void PictureViewContainer1_containerScrollEvent(qint64 h, qint64 v);
    void PictureViewContainer2_containerScrollEvent(qint64 h, qint64 v);
    void PictureViewContainer1_MouseExit();
    void PictureViewContainer2_MouseExit();
    void SegmentedControl1_Action(int index);

    void enableButtons();
    void renderChanged();
    void handleSegmentedControl(qint64 index);

    // ifPDFRasterizationObserver: the pictures and the unit; the rest is ignored.
    void picReady(const clsRasterizationResult &result) override;
    void uomChanged(qint64 uom) override;

    // State, as the dialog's parts share it.
    bool okPushed() const { return mOKPushed; }
    qint64 selectedIndex(int pdfNum) const { return pdfNum == 1 ? mPDF1SelectedIndex : mPDF2SelectedIndex; }
    const QImage &pic(int pdfNum) const { return pdfNum == 1 ? mMyMediaBox72dpiPicPDF1 : mMyMediaBox72dpiPicPDF2; }
    const clsPDFRasterParams *privateParams() const { return mMyPrivatePDFRasterParams.get(); }
    bool subscribed() const { return mSubscribed; }

    // The zoom at which each page (its picture's size divided by that picture's
    // pixels per point) fits whole in its view's canvas, the tighter of the two; none
    // when a picture is missing or the value is no finite number above 0.
    static std::optional<double> fitZoom(QSizeF canvas1, const QImage &picture1, double factor1, QSizeF canvas2,
                                         const QImage &picture2, double factor2);

protected:
    void Event_close() override;
    // Escape and a window manager's close answer as Cancel.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The segment chosen (at first "Fit") is applied once the views have their sizes.
    void showEvent(QShowEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void Open();

    void doRasterize();
    void mouseLeft(PictureViewContainer *view);
    void unsubscribe();

    std::shared_ptr<clsRasterizationManager> mManager;
    bool mSubscribed = false;

    containerOKCancel *mOKCancel = nullptr;
    QLabel *mLabel1 = nullptr, *mLabelPrompt = nullptr, *mLabelCoords1 = nullptr, *mLabelCoords2 = nullptr;
    clsSegmentedControl *mSegments = nullptr;
    PictureViewContainer *mView1 = nullptr, *mView2 = nullptr;
    ViewerEdgeLocks mLocks{QSize(966, 468)};

    QString mPDFfile1, mPDFfile2;
    qint64 mPageNum1 = 0, mPageNum2 = 0;
    qint64 mRound = 0;  // of the renders asked for last
    const std::shared_ptr<pdflib::RenderStop> mStop = std::make_shared<pdflib::RenderStop>();
    // Shared with both views, which draw by it.
    std::shared_ptr<clsPDFRasterParams> mMyPrivatePDFRasterParams;
    QImage mMyMediaBox72dpiPicPDF1, mMyMediaBox72dpiPicPDF2;
    bool mOKPushed = false;
    bool mZoomedOnShow = false;
    qint64 mPDF1SelectedIndex = 0, mPDF2SelectedIndex = 0;
};
