// The viewer's zoom, scrolling, page selection, pointer, unit and the window
// synchronisation.
#include "windows/viewer/winPDFviewer.h"

#include <QCoreApplication>

#include "controls/myButton.h"
#include "controls/zoomCtrl2.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "view/PictureViewContainer.h"
#include "view/contPageSelector.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

// A scale as the whole percentage the zoom control holds. Rounded, not truncated:
// p / 100 * 100 falls just short of p for many whole p.
qint64 percentOf(double scale)
{
    // 0.29 * 100 gives 28.999999999999996, which truncation would make 28 and rounding makes 29.
    return std::llround(scale * 100);
}

ifWindowRegistryRole &registry()
{
    return modRoles::get<ifWindowRegistryRole>();
}

}  // namespace

void winPDFviewer::zoomCtrl1_valChangedEvent(qint64 percent)
{
    setScales(percent);
    titleSelf();
}

void winPDFviewer::setScales(qint64 percent)
{
    // The control holds whole percentages and the view a factor: 150 becomes 1.5. The view is
    // changed before the others are synchronised, since syncToWindow reads the scale from its
    // source's view.
    mPictureViewContainer1->setScaleFactor(double(percent) / 100.0, true);
    if (registry().windowsSynched())
        registry().synchToMe(this);
}

// Works out the percentage that fits the picture to the view: mode -1 by width, -2 by height, -3
// by the smaller ratio so that the whole picture fits. It measures PDF 1's picture whichever one
// is shown. A picture of 1000 by 2000 in a view of 500 by 800 has ratios 0.5 and 0.4; with a
// rasterize factor of 2, mode -3 gives 2 * 40 = 80. No picture, another mode or a result that is
// not positive and finite gives 0.
qint64 winPDFviewer::zoomCtrl1_modeSetEvent(qint64 mode)
{
    const QImage picture = mManager->getP1();
    const double factor = mManager->getRasterParams().rasterizeFactor();
    double ratio = 0;
    if (!picture.isNull() && picture.width() > 0 && picture.height() > 0 && (mode == -1 || mode == -2 || mode == -3)) {
        const double w = double(mPictureViewContainer1->getDisplayWidth());
        const double h = double(mPictureViewContainer1->getDisplayHeight());
        const double byWidth = w / picture.width();
        const double byHeight = h / picture.height();
        ratio = mode == -1 ? byWidth : mode == -2 ? byHeight : std::min(byHeight, byWidth);
    }
    const double percent = factor * (ratio * 100);
    if (!std::isfinite(percent) || percent <= 0)
        return 0;
    // Cut down, not rounded as in percentOf: turning 66.7 into 67 would exceed the size that just
    // fits.
    return qint64(std::trunc(percent));
}

void winPDFviewer::zoomCtrl1_Open2()
{
    mZoomCtrl1->setValue(percentOf(getRenderParams().scaleFactor), true);
}

void winPDFviewer::setViewPercent(qint64 percent)
{
    mZoomCtrl1->setValue(percent, false);
}

void winPDFviewer::SetView2FitInView()
{
    mZoomCtrl1->setMode(-3);
}

void winPDFviewer::userDraggedMarqueeEvent(double scaleFactor)
{
    mZoomCtrl1->setValue(percentOf(scaleFactor), false);
    if (registry().windowsSynched())
        registry().synchToMe(this);
}

void winPDFviewer::PictureViewContainer1_containerScrollEvent(qint64 x, qint64 y)
{
    mPictureViewContainer1->doScroll(x, y);
    if (registry().windowsSynched())
        registry().synchToMe(this);
}

void winPDFviewer::myButtonSynch_Action()
{
    // The button's value is the state last shown, so its opposite is the one asked for. setLockPic
    // then reads the registry again instead of taking the change for granted.
    registry().setSynch(!mMyButtonSynch->value, this);
    setLockPic();
    mMyButtonSynch->update();
}

// Makes this window follow the source in size and view settings. The size comes first, so that the
// settings are applied to a window that already has its new size.
void winPDFviewer::syncToWindow(winPDFviewer *source)
{
    if (!source || source == this)
        return;
    resize(source->size());
    // Draw what is pending now (at the new size when it changed), as the source does;
    // a full repaint here would redraw every follower on every scroll step.
    if (isVisible())
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    setRenderParams(source->getRenderParams());
    setLockPic();
    titleSelf();
}

modV4Globals::pdfViewParams winPDFviewer::getRenderParams() const
{
    return mPictureViewContainer1->getParams();
}

void winPDFviewer::setRenderParams(const modV4Globals::pdfViewParams &params)
{
    mPictureViewContainer1->setParams(params);
    mCbPDF->setChecked(params.pdfVisible);
    mCbBoxes->setChecked(params.pdfBoxesVisible);
    mZoomCtrl1->setValue(percentOf(params.scaleFactor), true);
}

void winPDFviewer::setLockPic()
{
    mMyButtonSynch->value = registry().windowsSynched();
    if (mMyButtonSynch->value) {
        mMyButtonSynch->setPic(QStringLiteral("ChainLinked"), 100, false);
        mStLockState->setText(QStringLiteral("Windows synched"));
    } else {
        mMyButtonSynch->setPic(QStringLiteral("ChainUnLinked"), 100, false);
        mStLockState->setText(QStringLiteral("Windows NOT synched"));
    }
    mMyButtonSynch->setIconPicture(mMyButtonSynch->myNormalPic);
    mMyButtonSynch->repaint();
}

void winPDFviewer::myButtonSynch_Open2()
{
    mMyButtonSynch->move(mMyButtonSynch->x(), mMyButtonSynch->y() + 1);
    setLockPic();
}

void winPDFviewer::contPageSelector1_Open3()
{
    mContPageSelector1->setEnabled(false);
}

void winPDFviewer::setNumPages()
{
    // Without pages there is nothing to choose or zoom, so a count of 0 turns both controls off.
    const qint64 n = mManager->getNumPages();
    mContPageSelector1->setNumPages(n);
    mContPageSelector1->setEnabled(n >= 1);
    mZoomCtrl1->setEnabled(n >= 1);
}

void winPDFviewer::contPageSelector1_valueChanged(qint64 page)
{
    // The selector is also set from the rendering side; a value equal to the manager's current
    // page asks for nothing, so such an update cannot start another page request.
    if (page != mManager->getCurrentPageNum())
        mManager->setPage(page);
}

void winPDFviewer::PictureViewContainer1_mouseMoved(double x, double y)
{
    mManager->mouseCorrdinatesChanged(float(x), float(y), mPDFBeingDisplayed);
}

void winPDFviewer::PictureViewContainer1_MouseExit()
{
    modRoles::get<ifApplicationRole>().setMouseCursor(std::nullopt);
    mPictureViewContainer1->setCursor(Qt::ArrowCursor);
}

void winPDFviewer::PictureViewContainer1_open2()
{
    mPictureViewContainer1->setTitle(QStringLiteral("PDF 1"));
}

void winPDFviewer::uomChanged(qint64 uom)
{
    try {
        // Units out of range go to the nearest end: 7 becomes 4 and -1 becomes 0.
        mPictureViewContainer1->setUOM(std::clamp<qint64>(uom, 0, 4));
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("winPDFviewer.uomChanged - ") + QString::fromUtf8(e.what()));
    }
}
