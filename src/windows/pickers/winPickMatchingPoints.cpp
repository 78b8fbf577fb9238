// The request end to end (set-up, modal run, answer, closing) and picking by mouse
// and keys.
#include "windows/pickers/winPickMatchingPoints.h"

#include "controls/containerOKCancel.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Geometry.h"
#include "foundation/roles/ifApplicationRole.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/PickerLabels.h"
#include "windows/pickers/clsEnlargedPDFViewingCanvas.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// Whatever way the request ends, a failing step included, the dialog leaves the
// coordinator and is closed.
class ClosingAtEnd {
public:
    explicit ClosingAtEnd(std::function<void()> close) : mClose(std::move(close)) {}
    ~ClosingAtEnd()
    {
        if (mClose)
            mClose();
    }
    // A copy would run the closing a second time.
    ClosingAtEnd(const ClosingAtEnd &) = delete;
    ClosingAtEnd &operator=(const ClosingAtEnd &) = delete;

private:
    std::function<void()> mClose;
};

}  // namespace

winPickMatchingPoints::winPickMatchingPoints(std::shared_ptr<clsRasterizationManager> manager, QWidget *parent)
    : workaroundDialog(parent), mManager(manager ? std::move(manager) : modSingletonInstances::thePDFManager())
{
    Layout();
    CreateControls();
    Open();
}

// Covers a dialog that is destroyed without having been closed; after a normal closing the flag in
// unsubscribe makes this do nothing more than stop the renders again.
winPickMatchingPoints::~winPickMatchingPoints() { unsubscribe(); }

void winPickMatchingPoints::unsubscribe()
{
    // Its renders end with the dialog: nothing waits for their pictures.
    mStop->stop();
    // Reached from the closing guard, from Event_close and from the destructor, so the flag lets
    // only the first call through. It is cleared before the coordinator is called, so a nested
    // call ends here too.
    if (!mSubscribed)
        return;
    mSubscribed = false;
    mManager->unSubscribe(this);
}

void winPickMatchingPoints::Event_close() { unsubscribe(); }

bool winPickMatchingPoints::getPreciseCoordinates(const QString &file1, const QString &file2, qint64 page1,
                                                  qint64 page2, QPointF &pt1, QPointF &pt2, const QString &prompt)
{
    // Declared before the guard, which holds a reference to it: locals are destroyed in reverse
    // order, so the flag is still alive when the closing reads it.
    bool floatersHidden = false;
    const ClosingAtEnd closing([this, &floatersHidden] {
        unsubscribe();
        close();
        if (floatersHidden)
            modRoles::get<ifApplicationRole>().showHideFloaters(true);
    });
    // loadDocuments takes no arguments, so the parameters, files and page numbers have to be in
    // the members before it runs.
    mParams = mManager->getRasterParamsClone();
    mPDFfile1 = file1;
    mPDFfile2 = file2;
    mPageNum1 = page1;
    mPageNum2 = page2;
    const QString problem = loadDocuments();
    if (!problem.isEmpty()) {
        modDebug::debug("winPickMatchingPoints.getPreciseCoordinates - " + problem);
        modV4Globals::doErrorAlert(QStringLiteral("Oops"), problem, nullptr, false);
        return false;
    }
    // The starting points are reference points, which carry the media box's left edge
    // by rotation (as the alignment reads them); the dialog works in page points.
    mSelectedRefPtPDF1 = pt1 - mShift1;
    // With a shift of (10, 0), the reference point (110, 50) becomes the page point (100, 50). The
    // OK branch below adds a shift again.
    mSelectedRefPtPDF2 = pt2 - mShift2;
    setEnlargement(mEnlargementFactorToFitBothPDFs);
    // The callers write "&&" for an ampersand, as in a caption.
    mLabelPrompt->setText(modPickerLabels::promptText(prompt));

    modRoles::get<ifApplicationRole>().showHideFloaters(false);
    // Set only after the floaters are hidden, so a request that fails earlier does not show them
    // at its end.
    floatersHidden = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Blocks until the OK or Cancel handler hides the dialog. The result of exec() is not read;
    // mOKPushed carries the answer.
    exec();
    // The caller's points are written only in this branch, so a cancel returns them unchanged.
    if (mOKPushed) {
        // By the coordinator's rotations as they are now; both read before either point changes.
        const clsPDFRasterParams &now = mManager->getRasterParams();
        const auto s1 = modPickerGeometry::handBackShift(modV4Globals::standardizePDFRotationAngle(now.PDF1RotAngle()),
                                                         mFrame1.media.Left);
        const auto s2 = modPickerGeometry::handBackShift(modV4Globals::standardizePDFRotationAngle(now.PDF2RotAngle()),
                                                         mFrame2.media.Left);
        if (s1)
            pt1 = *mSelectedRefPtPDF1 + *s1;
        if (s2)
            pt2 = *mSelectedRefPtPDF2 + *s2;
    }
    return mOKPushed;
}

void winPickMatchingPoints::containerOKCancel1_okPushed()
{
    mOKPushed = true;
    hide();
}

void winPickMatchingPoints::containerOKCancel1_cancelPushed()
{
    mOKPushed = false;
    hide();
}

// Escape reaches a QDialog as reject(), so it is sent the same way as the Cancel button and leaves
// mOKPushed false.
void winPickMatchingPoints::reject() { containerOKCancel1_cancelPushed(); }

// The first view's height serves for both pages, which relies on the two views being square and of
// the same size.
int winPickMatchingPoints::getPicDim() const { return mCanvas1->height(); }

// Selects the matrix and frame of the document; a number other than 1 means PDF 2.
QPointF winPickMatchingPoints::translateCanvasCoordinates2PDF(int pdfNum, QPointF canvas) const
{
    const bool first = pdfNum == 1;
    return modPickerGeometry::viewToPage(first ? mMasterMatrix1 : mMasterMatrix2, first ? mFrame1 : mFrame2, canvas,
                                         getPicDim());
}

QPointF winPickMatchingPoints::translatePDFCoordinates2FitCanvas(int pdfNum, QPointF point) const
{
    const bool first = pdfNum == 1;
    return modPickerGeometry::pageToViewOffset(first ? mMasterMatrix1 : mMasterMatrix2, first ? mFrame1 : mFrame2,
                                               point);
}

// Stores the pick twice: as a page point for the labels and the answer, and as a whole-pixel
// offset from the view's centre. In a view 400 wide, h is 200, so a press at (250, 180) gives an
// offset of (50, -20).
void winPickMatchingPoints::pointClicked(int pdfNum, QPointF pt)
{
    const qint64 h = mCanvas1->width() / 2;
    const QPointF p = translateCanvasCoordinates2PDF(pdfNum, pt);
    const qint64 dx = qint64(pt.x()) - h, dy = qint64(pt.y()) - h;
    if (pdfNum == 1) {
        mSelectedRefPtPDF1 = p;
        mDX1 = dx;
        mDY1 = dy;
    } else {
        mSelectedRefPtPDF2 = p;
        mDX2 = dx;
        mDY2 = dy;
    }
    // The alignment picture is made again only when the views are enlarged; at the fitted size a
    // pick changes just the stored values and the labels.
    if (!atFit())
        createAlignmentPic();
    updateLabels();
}

void winPickMatchingPoints::canvasPointClicked(int pdfNum, QPointF pt)
{
    pointClicked(pdfNum, pt);
    clsEnlargedPDFViewingCanvas *view = pdfNum == 1 ? mCanvas1 : mCanvas2;
    // The focus sends the arrow keys to the view just pressed, and the pressed pixel is stored
    // below as the place the next arrow step starts from.
    view->setFocus(Qt::MouseFocusReason);
    (pdfNum == 1 ? mCanvas1CenterX : mCanvas2CenterX) = qint64(pt.x());
    (pdfNum == 1 ? mCanvas1CenterY : mCanvas2CenterY) = qint64(pt.y());
}

bool winPickMatchingPoints::canvasKeyDown(int pdfNum, int code, bool shift)
{
    // False means the key was not used, and the view then passes it on to its base class.
    if (atFit())
        return false;
    const qint64 step = shift ? 5 : 1;
    qint64 &cx = pdfNum == 1 ? mCanvas1CenterX : mCanvas2CenterX;
    qint64 &cy = pdfNum == 1 ? mCanvas1CenterY : mCanvas2CenterY;
    // Against the arrow in the view, so that in the preview the region moves with it.
    switch (code) {
    // From a centre x of 200, the left arrow gives 201, and with Shift 205.
    case 28: cx += step; break;
    case 29: cx -= step; break;
    case 30: cy += step; break;
    case 31: cy -= step; break;
    default: return false;
    }
    const QPointF at{double(cx), double(cy)};
    pointClicked(pdfNum, at);
    clsEnlargedPDFViewingCanvas *view = pdfNum == 1 ? mCanvas1 : mCanvas2;
    // No press happened in the view, so its marker has to be moved from here. setSelectedPoint
    // does not repaint, hence the update() after it.
    view->setSelectedPoint(at);
    view->update();
    updateLabels();
    return true;
}

void winPickMatchingPoints::uomChanged(qint64 uom)
{
    // Only the unit of the labels changes; the selected points stay in page points.
    mCurrentUOM = uom;
    updateLabels();
}

void winPickMatchingPoints::updateLabels()
{
    // Without a selected point there is nothing to convert, and the label keeps the text it has.
    if (mSelectedRefPtPDF1)
        mLabelCoords1->setText(modPickerLabels::labelText(*mSelectedRefPtPDF1, mCurrentUOM));
    if (mSelectedRefPtPDF2)
        mLabelCoords2->setText(modPickerLabels::labelText(*mSelectedRefPtPDF2, mCurrentUOM));
}
