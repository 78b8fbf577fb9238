// The request end to end (set-up, modal run, the crop, closing), the buttons and the
// window's own events.
#include "windows/pickers/winPickRasterRect.h"

#include "controls/containerOKCancel.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "engine/overlays/DraggableRectGroup.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "view/PictureViewContainer.h"

#include <QKeyEvent>
#include <QScopeGuard>

winPickRasterRect::winPickRasterRect(std::shared_ptr<clsRasterizationManager> manager, QWidget *parent)
    : workaroundDialog(parent), mManager(manager ? std::move(manager) : modSingletonInstances::thePDFManager())
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    Open();
}

winPickRasterRect::~winPickRasterRect() { unsubscribe(); }

void winPickRasterRect::unsubscribe()
{
    // Its renders end with the dialog: nothing waits for their pictures.
    mStop->stop();
    if (!mSubscribed)
        return;
    mSubscribed = false;
    mManager->unSubscribe(this);
}

void winPickRasterRect::Event_close() { unsubscribe(); }

bool winPickRasterRect::getComparisonRectOK(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2,
                                            const QString &file1, const QString &file2, qint64 page1, qint64 page2,
                                            clsPDFRasterParams &params)
{
    // Whatever way the request ends, a failing step included, the dialog leaves the
    // coordinator and is closed.
    const auto closing = qScopeGuard([this] {
        unsubscribe();
        close();
    });
    mMyPrivatePDFRasterParams = std::make_shared<clsPDFRasterParams>(params.Clone());
    mPDFfile1 = file1;
    mPDFfile2 = file2;
    mPageNum1 = page1;
    mPageNum2 = page2;
    mOKCancel->enableOKButton(true);
    // The whole media box at one pixel per point, whatever the comparison renders.
    clsPDFRasterParams &p = *mMyPrivatePDFRasterParams;
    p.setPdfBox2Rasterize(4);
    p.setRasterizeFactor(1.0);
    p.setPDF1Scale(1.0);
    p.setPDF2Scale(1.0);
    p.setAlign2Box(4);
    mView->setRasterParams(mMyPrivatePDFRasterParams);
    doRasterize();
    // The pictures are queued; taken now, the dialog's first paint already shows them
    // instead of the coordinator's pictures it would show until its loop ran.
    mManager->processResults();
    exec();
    if (mOKPushed)
        applyCrop(pdf1, pdf2, params);
    return mOKPushed;
}

void winPickRasterRect::applyCrop(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2,
                                  clsPDFRasterParams &params)
{
    const qint64 n = mPDFBeingDisplayed;
    const std::shared_ptr<Group2D> group = mView->getCurrentDraggableGroup();
    if (!group)
        return;
    const std::optional<PdfRect> rect =
        modOverlays::getDynaPDFRectForPDFFromRectShapeGroup(mManager->overlaySource(), n + 1, group.get());
    if (!rect)
        return;
    const clsDynaPDFMBSPtr &target = n == 0 ? pdf1 : pdf2;
    if (!target) {
        modDebug::debug(QStringLiteral("winPickRasterRect.getComparisonRectOK - no document for PDF %1").arg(n + 1));
        return;
    }
    params.setPdfBox2Rasterize(n == 0 ? 5 : 15);
    target->setCustomRenderingBox(*rect);
}

void winPickRasterRect::containerOKCancel1_okPushed()
{
    mOKPushed = true;
    hide();
}

void winPickRasterRect::containerOKCancel1_cancelPushed()
{
    mOKPushed = false;
    hide();
}

void winPickRasterRect::reject() { containerOKCancel1_cancelPushed(); }

void winPickRasterRect::keyReleaseEvent(QKeyEvent *event)
{
    mView->setCursor(Qt::ArrowCursor);
    workaroundDialog::keyReleaseEvent(event);
}

void winPickRasterRect::storePlacement()
{
    // The form's own placing while it is built is no move of the user's.
    if (mOpened && modV4Globals::gThePrefs)
        modV4Globals::saveWindowSizeAndPos(this, QString::fromLatin1(kPlacementKey));
}

void winPickRasterRect::moveEvent(QMoveEvent *event)
{
    workaroundDialog::moveEvent(event);
    storePlacement();
}

void winPickRasterRect::resizeEvent(QResizeEvent *event)
{
    workaroundDialog::resizeEvent(event);
    mLocks.apply(size());
    storePlacement();
}

void winPickRasterRect::PictureViewContainer1_containerScrollEvent(qint64 h, qint64 v) { mView->doScroll(h, v); }

void winPickRasterRect::PictureViewContainer1_open2()
{
    mView->setTitle(QStringLiteral("PDF 1"));
    mView->mPDFViewParams.pdfVisible = true;
    mView->SetMode(3);
}

void winPickRasterRect::PictureViewContainer1_mouseMoved(double x, double y)
{
    mManager->mouseCorrdinatesChanged(float(x), float(y), mPDFBeingDisplayed);
}

void winPickRasterRect::PictureViewContainer1_MouseExit()
{
    modRoles::get<ifApplicationRole>().setMouseCursor(std::nullopt);
    mView->setCursor(Qt::ArrowCursor);
}
