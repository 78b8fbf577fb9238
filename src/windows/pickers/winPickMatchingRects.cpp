// The request end to end (set-up, modal run, answer, closing), the selection and the
// OK button, and the window's own events.
#include "windows/pickers/winPickMatchingRects.h"

#include "controls/containerOKCancel.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/PickerControls.h"
#include "windows/pickers/PickerLabels.h"

#include <QLabel>
#include <QScopeGuard>
#include <cmath>

winPickMatchingRects::winPickMatchingRects(std::shared_ptr<clsRasterizationManager> manager, QWidget *parent)
    : workaroundDialog(parent), mManager(manager ? std::move(manager) : modSingletonInstances::thePDFManager())
{
    Layout();
    CreateControls();
    Open();
}

winPickMatchingRects::~winPickMatchingRects() { unsubscribe(); }

void winPickMatchingRects::unsubscribe()
{
    // Its renders end with the dialog: nothing waits for their pictures.
    mStop->stop();
    if (!mSubscribed)
        return;
    mSubscribed = false;
    mManager->unSubscribe(this);
}

void winPickMatchingRects::Event_close() {}

bool winPickMatchingRects::getMatchingRects(const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2,
                                            const QString &file1, const QString &file2, qint64 page1, qint64 page2,
                                            qint64 &idx1, qint64 &idx2, const QString &prompt,
                                            const clsPDFRasterParams &params)
{
    (void)pdf1, (void)pdf2;
    // A failing step too leaves no red outline in the comparison's views and no
    // dialog listening to the coordinator.
    const auto closing = qScopeGuard([this] {
        mManager->resetAllPDFRectGraphicsColor();
        unsubscribe();
        close();
    });
    mOKCancel->enableOKButton(false);
    int n = 0;
    for (PictureViewContainer *view : {mView1, mView2}) {
        view->setDisplayPic(n);
        view->setDoShowRectangles(true);
        view->SetMode(2);
        view->setTitle(n == 0 ? QStringLiteral("PDF 1") : QStringLiteral("PDF 2"));
        ++n;
    }
    mLabelPrompt->setText(modPickerLabels::promptText(prompt));
    mMyPrivatePDFRasterParams = std::make_shared<clsPDFRasterParams>(params.Clone());
    mPDFfile1 = file1;
    mPDFfile2 = file2;
    mPageNum1 = page1;
    mPageNum2 = page2;
    // The whole media box at one pixel per point, whatever the comparison renders.
    clsPDFRasterParams &p = *mMyPrivatePDFRasterParams;
    p.setPdfBox2Rasterize(4);
    p.setRasterizeFactor(1.0);
    p.setPDF1Scale(1.0);
    p.setPDF2Scale(1.0);
    p.setAlign2Box(4);
    mView1->setRasterParams(mMyPrivatePDFRasterParams);
    mView2->setRasterParams(mMyPrivatePDFRasterParams);
    doRasterize();
    // The pictures are queued; taken now, the first paint already shows them, and the
    // zoom chosen as the dialog shows fits them rather than the coordinator's pictures.
    mManager->processResults();
    exec();
    if (mOKPushed) {
        idx1 = mPDF1SelectedIndex;
        idx2 = mPDF2SelectedIndex;
    }
    return mOKPushed;
}

void winPickMatchingRects::PictureViewContainer1_selectedRectChanged(qint64 doc, qint64 index)
{
    (void)doc;
    mPDF1SelectedIndex = index;
    enableButtons();
}

void winPickMatchingRects::PictureViewContainer2_selectedRectChanged(qint64 doc, qint64 index)
{
    (void)doc;
    mPDF2SelectedIndex = index;
    enableButtons();
}

void winPickMatchingRects::enableButtons()
{
    mOKCancel->enableOKButton(mPDF1SelectedIndex > 0 && mPDF2SelectedIndex > 0);
}

void winPickMatchingRects::containerOKCancel1_okPushed()
{
    mOKPushed = true;
    hide();
}

void winPickMatchingRects::containerOKCancel1_cancelPushed()
{
    mOKPushed = false;
    hide();
}

void winPickMatchingRects::reject() { containerOKCancel1_cancelPushed(); }

void winPickMatchingRects::showEvent(QShowEvent *event)
{
    workaroundDialog::showEvent(event);
    // A view lays out its canvas when it first shows (its children are shown before
    // this event); before that its canvas has the view's design size, far larger than
    // the form gives it, and "Fit" would overfill it.
    if (mZoomedOnShow)
        return;
    mZoomedOnShow = true;
    handleSegmentedControl(mSegments->selectedIndex());
}

void winPickMatchingRects::resizeEvent(QResizeEvent *event)
{
    workaroundDialog::resizeEvent(event);
    mLocks.apply(size());
    // The two views share the width between them, 14 apart.
    const int w = int(std::trunc(width() * 0.5 - 27));
    mView1->setGeometry(mView1->x(), mView1->y(), w, mView1->height());
    mView2->setGeometry(mView1->x() + w + 14, mView2->y(), w, mView2->height());
}

void winPickMatchingRects::PictureViewContainer1_containerScrollEvent(qint64 h, qint64 v) { mView1->doScroll(h, v); }

void winPickMatchingRects::PictureViewContainer2_containerScrollEvent(qint64 h, qint64 v) { mView2->doScroll(h, v); }

void winPickMatchingRects::mouseLeft(PictureViewContainer *view)
{
    modRoles::get<ifApplicationRole>().setMouseCursor(std::nullopt);
    view->setCursor(Qt::ArrowCursor);
}

void winPickMatchingRects::PictureViewContainer1_MouseExit() { mouseLeft(mView1); }

void winPickMatchingRects::PictureViewContainer2_MouseExit() { mouseLeft(mView2); }

bool winPickMatchingRects::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Leave) {
        if (watched == mView1)
            PictureViewContainer1_MouseExit();
        else if (watched == mView2)
            PictureViewContainer2_MouseExit();
    }
    return workaroundDialog::eventFilter(watched, event);
}
