// The form of "Select Matching Points": the window, its twelve controls in the order
// they are made, and the handlers bound to them once each control is set up.
#include "controls/containerOKCancel.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modV4WindowPlacement.h"
#include "windows/pickers/AlignmentPreview.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/clsEnlargedPDFViewingCanvas.h"
#include "windows/pickers/winPickMatchingPoints.h"

#include <QLabel>

namespace {

// Both views share the top edge 94 and the kPicDim square, and differ in their left edge. The
// preview takes the same top and size, so a change here has to be made there too to keep the three
// in one row.
clsEnlargedPDFViewingCanvas *newView(QWidget *parent, const char *name, int left)
{
    auto *view = new clsEnlargedPDFViewingCanvas(parent);
    view->setObjectName(name);
    view->setGeometry(left, 94, modPickerGeometry::kPicDim, modPickerGeometry::kPicDim);
    return view;
}

}  // namespace

// In Qt, setWindowFlags hides a window that is already visible, so this has to run before the
// dialog is shown.
void winPickMatchingPoints::Layout()
{
    setObjectName("winPickMatchingPoints");
    setWindowTitle(QStringLiteral("Select Matching Points"));
    setModal(true);
    // No close box: the dialog is left through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The controls sit at fixed coordinates, so a resized window would not carry them along. The
    // coordinates label on the right ends at 648 + 298 = 946, which leaves a margin of 20, as on
    // the left.
    setFixedSize(966, 468);
}

void winPickMatchingPoints::CreateControls()
{
    mOKCancel = new containerOKCancel(this);
    mOKCancel->setObjectName("containerOKCancel1");
    mOKCancel->setGeometry(770, 429, 176, 23);
    mOKCancel->okText = QStringLiteral("OK");
    mOKCancel->cancelText = QStringLiteral("Cancel");
    mOKCancel->setFocusPolicy(Qt::NoFocus);
    connect(mOKCancel, &containerOKCancel::okPushed, this, [this] { containerOKCancel1_okPushed(); });
    connect(mOKCancel, &containerOKCancel::cancelPushed, this, [this] { containerOKCancel1_cancelPushed(); });

    mLabel1 = newPickerLabel(this, "Label1", QRect(22, 45, 922, 20),
                       QStringLiteral("Click on the corresponding feature in both views below. Press 'OK' or "
                                      "'Cancel' when done."),
                       Qt::AlignHCenter | Qt::AlignVCenter);
    mLabelCoords1 = newPickerLabel(this, "labelCoords1", QRect(20, 399, 298, 20), QString());
    mLabelCoords2 = newPickerLabel(this, "labelCoords2", QRect(648, 399, 298, 20), QString());

    mCanvas2 = newView(this, "Canvas2", 646);
    // The signal also passes its sender, which is dropped: the lambda already fixes which document
    // the click belongs to.
    connect(mCanvas2, &clsEnlargedPDFViewingCanvas::pointClicked, this,
            [this](clsEnlargedPDFViewingCanvas *, QPointF pt) { Canvas2_pointClicked(pt); });
    // A handler rather than a signal, so that the bool of Canvas2_KeyDown gets back to the view
    // that calls it.
    mCanvas2->setKeyDownHandler([this](clsEnlargedPDFViewingCanvas &, int code, bool shift) {
        return Canvas2_KeyDown(code, shift);
    });
    mCanvas1 = newView(this, "Canvas1", 20);
    connect(mCanvas1, &clsEnlargedPDFViewingCanvas::pointClicked, this,
            [this](clsEnlargedPDFViewingCanvas *, QPointF pt) { Canvas1_pointClicked(pt); });
    mCanvas1->setKeyDownHandler([this](clsEnlargedPDFViewingCanvas &, int code, bool shift) {
        return Canvas1_KeyDown(code, shift);
    });

    mLabelPrompt = newPickerLabel(this, "labelPrompt", QRect(20, 14, 924, 27), QString(), Qt::AlignHCenter | Qt::AlignVCenter);
    mLabelPrompt->setWordWrap(true);
    mLabel2 = newPickerLabel(this, "Label2", QRect(21, 75, 298, 20), QStringLiteral("PDF1"));
    mLabel3 = newPickerLabel(this, "Label3", QRect(647, 75, 298, 20), QStringLiteral("PDF2"));

    mSegments = new clsSegmentedControl(this);
    mSegments->setObjectName("SegmentedControl1");
    mSegments->setGeometry(20, 426, 299, 24);
    // SegmentedControl1_Action receives just the index, so this order must match its factors:
    // "10X" is index 3 and picks the third fixed factor, 10. A further title needs a factor there
    // and a higher loop bound here.
    const char *const titles[] = {"Fit", "2.5X", "5X", "10X", "25X", "50X"};
    for (int i = 0; i < 6; ++i)
        mSegments->addSegment(QString::fromLatin1(titles[i]), 49, i == 0);
    mSegments->sizeToFit();
    // Bound last, so making the segments calls no handler.
    mSegments->setActionHandler([this](int index) { SegmentedControl1_Action(index); });

    mCanvasAlignment = new clsPreviewCanvas(this);
    mCanvasAlignment->setObjectName("CanvasAlignment");
    mCanvasAlignment->setGeometry(333, 94, modPickerGeometry::kPicDim, modPickerGeometry::kPicDim);
    mCanvasAlignment->setFocusPolicy(Qt::NoFocus);

    // The titles cover rows 75 to 94 and the views start at row 94, so row 94 belongs to both.
    mLabel4 = newPickerLabel(this, "Label4", QRect(334, 75, 298, 20), QStringLiteral("Alignment"));
    // The title labels reach one row into the views below them. Views on top, painting
    // every pixel themselves, keep a view's repaint from repainting the titles too.
    mCanvasAlignment->setAttribute(Qt::WA_OpaquePaintEvent);
    for (QWidget *view : {static_cast<QWidget *>(mCanvas1), static_cast<QWidget *>(mCanvas2),
                          static_cast<QWidget *>(mCanvasAlignment)})
        view->raise();

    // Canvas2 is made before Canvas1, and Qt's default tab chain follows the order of creation.
    // This puts the left view first.
    setTabOrder(mCanvas1, mCanvas2);
}

// Needs the controls to exist already, because it works on mOKCancel.
void winPickMatchingPoints::Open()
{
    modV4ClassExtenders::adjustControls(this);
    mCurrentUOM = mManager->getUOM();
    mOKCancel->setSmallFonts();
    // The coordinator is handed this dialog itself, so the subscription must end before the dialog
    // is destroyed. mSubscribed records that there is one to end.
    mManager->subscribe(this);
    mSubscribed = true;
    mFiftyPercentMappingArr = modAlignmentPreview::fiftyPercentMapping();
    // Neutral start values: setEnlargement replaces both matrices before the first regions are
    // asked for.
    mMasterMatrix1 = PdfMatrix::Identity();
    mMasterMatrix2 = PdfMatrix::Identity();
}
