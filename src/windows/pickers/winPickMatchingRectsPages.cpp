// The dialog's own renders of both pages and their hand-back, which picture each view
// shows, and the zoom both views share.
#include "windows/pickers/PickerControls.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "pdf/rendering/PickerJobSupport.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/PickerShownPages.h"
#include "windows/pickers/winPickMatchingRects.h"

#include <algorithm>
#include <cmath>

void winPickMatchingRects::doRasterize()
{
    const clsPDFRasterParams &p = *mMyPrivatePDFRasterParams;
    mRound = modPickerJob::nextRound();
    const auto render = [this, &p](int n, const QString &file, qint64 page, qint64 type) {
        // Layers hidden in the comparison stay hidden in the picture the user picks on:
        // the job carries the shown document's visibilities.
        modPickerShownPages::renderWhole(*mManager, QStringLiteral("winPickMatchingRects"),
                                         QString::fromLatin1(n == 1 ? kJobPDF1 : kJobPDF2), type, n,
                                         modPickerShownPages::shownPage(*mManager, n, file, page), page, p, mRound,
                                         mStop);
    };
    render(1, mPDFfile1, mPageNum1, 11);
    render(2, mPDFfile2, mPageNum2, 12);
}

void winPickMatchingRects::picReady(const clsRasterizationResult &result)
{
    // A closed dialog's render may end after this one opened.
    if (result.mGeneration != mRound)
        return;
    // A result without a picture leaves the view on the coordinator's.
    if (result.mID == QLatin1String(kJobPDF1)) {
        mMyMediaBox72dpiPicPDF1 = result.mPic;
        mView1->setPrivatePDF1Pic(mMyMediaBox72dpiPicPDF1);
        mView1->setDisplayPic(0);
    } else if (result.mID == QLatin1String(kJobPDF2)) {
        mMyMediaBox72dpiPicPDF2 = result.mPic;
        mView2->setPrivatePDF2Pic(mMyMediaBox72dpiPicPDF2);
        mView2->setDisplayPic(1);
    }
    renderChanged();
    // "Fit" measures the pictures the views show: the dialog's own come after it showed.
    if (mZoomedOnShow && mSegments->selectedIndex() == 0 &&
        (result.mID == QLatin1String(kJobPDF1) || result.mID == QLatin1String(kJobPDF2)))
        handleSegmentedControl(0);
}

void winPickMatchingRects::renderChanged()
{
    mView1->setDisplayPic(0);
    mView1->setTitle(QStringLiteral("PDF 1"));
    mView2->setDisplayPic(1);
    mView2->setTitle(QStringLiteral("PDF 2"));
}

// The dialog shows no coordinates.
void winPickMatchingRects::uomChanged(qint64 uom) { (void)uom; }

void winPickMatchingRects::SegmentedControl1_Action(int index) { handleSegmentedControl(index); }

std::optional<double> winPickMatchingRects::fitZoom(QSizeF canvas1, const QImage &picture1, double factor1,
                                                    QSizeF canvas2, const QImage &picture2, double factor2)
{
    if (picture1.isNull() || picture2.isNull() || !(factor1 > 0) || !(factor2 > 0))
        return std::nullopt;
    // Each page at its size in points.
    const double zoom = std::min({canvas1.height() * factor1 / picture1.height(),
                                  canvas1.width() * factor1 / picture1.width(),
                                  canvas2.height() * factor2 / picture2.height(),
                                  canvas2.width() * factor2 / picture2.width()});
    if (!std::isfinite(zoom) || zoom <= 0)
        return std::nullopt;
    return zoom;
}

void winPickMatchingRects::handleSegmentedControl(qint64 index)
{
    static constexpr double kFixed[] = {0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0};
    double zoom = 0;
    if (index >= 1 && index <= 7)
        zoom = kFixed[index];
    else if (index == 0) {
        // Fit measures the pictures the views show: the dialog's own (one pixel per
        // point) once they are in, the coordinator's (at its resolution) before.
        const double f = mManager->getRasterParams().rasterizeFactor();
        const bool own1 = !mMyMediaBox72dpiPicPDF1.isNull(), own2 = !mMyMediaBox72dpiPicPDF2.isNull();
        const auto canvas = [](const PictureViewContainer *v) {
            return QSizeF(double(v->getDisplayWidth()), double(v->getDisplayHeight()));
        };
        const std::optional<double> fit =
            fitZoom(canvas(mView1), own1 ? mMyMediaBox72dpiPicPDF1 : mManager->getP1(), own1 ? 1.0 : f,
                    canvas(mView2), own2 ? mMyMediaBox72dpiPicPDF2 : mManager->getP2(), own2 ? 1.0 : f);
        if (!fit)
            return;
        zoom = *fit;
    } else
        return;
    mView1->setScaleFactor(zoom, true);
    mView2->setScaleFactor(zoom, true);
}
