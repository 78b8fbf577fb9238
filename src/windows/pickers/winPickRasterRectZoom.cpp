// The dialog's zoom: the zoom control's events, the fixed zooms and zoom steps of the
// View items, and the zooms the picture view makes by itself; and the unit of measure.
#include "controls/zoomCtrl2.h"
#include "foundation/modDebug.h"
#include "view/PictureViewContainer.h"
#include "windows/pickers/winPickRasterRect.h"

#include <algorithm>
#include <cmath>

qint64 winPickRasterRect::percentOf(double scaleFactor)
{
    // p / 100 * 100 falls a hair short of p for many whole p (57 % gives 56.99...): the
    // hair goes before the cut, or opening the zoom pop-up would zoom out by one.
    const double percent = scaleFactor * 100;
    return std::isfinite(percent) ? qint64(std::trunc(percent + 1e-9 * std::max(1.0, std::fabs(percent)))) : 0;
}

qint64 winPickRasterRect::fitPercent(qint64 mode, double width, double height, const QImage &picture, double factor)
{
    double fit = 0;
    if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
        const double byWidth = width / double(picture.width());
        const double byHeight = height / double(picture.height());
        if (mode == -1)
            fit = byWidth;
        else if (mode == -2)
            fit = byHeight;
        else if (mode == -3)
            fit = std::min(byHeight, byWidth);
    }
    const double percent = factor * (fit * 100);
    return std::isfinite(percent) && percent > 0 ? qint64(std::trunc(percent)) : 0;
}

void winPickRasterRect::zoomCtrl1_valChangedEvent(qint64 percent) { setScales(percent); }

qint64 winPickRasterRect::zoomCtrl1_modeSetEvent(qint64 mode)
{
    const double factor = mMyPrivatePDFRasterParams ? mMyPrivatePDFRasterParams->rasterizeFactor() : 1.0;
    return fitPercent(mode, double(mView->getDisplayWidth()), double(mView->getDisplayHeight()),
                      mPDFBeingDisplayed == 0 ? mMyMediaBox72dpiPicPDF1 : mMyMediaBox72dpiPicPDF2, factor);
}

void winPickRasterRect::zoomCtrl1_Open2()
{
    mZoom->setEnabled(true);
    mZoom->setValue(percentOf(getRenderParams().scaleFactor), true);
}

void winPickRasterRect::setViewPercent(qint64 percent) { mZoom->setValue(percent, false); }

void winPickRasterRect::userDraggedMarqueeEvent(double scaleFactor)
{
    mZoom->setValue(percentOf(scaleFactor), false);
}

bool winPickRasterRect::zoomStep(bool larger)
{
    const qint64 x = qint64(mView->width() * 0.5), y = qint64(mView->height() * 0.5);
    if (larger)
        mView->setNextHigherScaleFactor(x, y);
    else
        mView->setNextLowerScaleFactor(x, y);
    return true;
}

void winPickRasterRect::uomChanged(qint64 uom)
{
    if (uom < 0 || uom > 4) {
        modDebug::debug(QStringLiteral("winPickRasterRect.uomChanged - no such unit: %1").arg(uom));
        return;
    }
    mView->setUOM(uom);
}
