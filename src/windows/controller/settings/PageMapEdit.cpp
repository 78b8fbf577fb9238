/*
 * Takes a weak snapshot of both documents and later compares it with what the coordinator holds,
 * so an edit can be matched to the documents it came from.
 */
#include "windows/controller/settings/PageMapEdit.h"

#include "engine/coordinator/clsRasterizationManager.h"

PageMapOrigin PageMapOrigin::of(const clsRasterizationManager &coordinator)
{
    PageMapOrigin origin;
    for (const qint64 pdfNum : {qint64(1), qint64(2)}) {
        const clsDynaPDFMBSPtr pdf = pdfNum == 1 ? coordinator.getPDF1() : coordinator.getPDF2();
        // The side stays empty, and changeIn then answers Documents for it, even if there is still
        // no document.
        if (!pdf)
            continue;
        origin.mSides[pdfNum - 1] = {pdf, coordinator.getShownFileStamp(pdfNum), pdf->getPageMap()};
    }
    return origin;
}

PageMapOrigin::Change PageMapOrigin::changeIn(const clsRasterizationManager &coordinator) const
{
    bool mapsChanged = false;
    for (const qint64 pdfNum : {qint64(1), qint64(2)}) {
        const Side &side = mSides[pdfNum - 1];
        const clsDynaPDFMBSPtr now = pdfNum == 1 ? coordinator.getPDF1() : coordinator.getPDF2();
        // A document gone meanwhile cannot be the one held now, even where a new one
        // took its place in memory: its watch has expired.
        const clsDynaPDFMBSPtr then = side.pdf.lock();
        if (!then || then != now || side.stamp != coordinator.getShownFileStamp(pdfNum))
            return Change::Documents;
        const clsPageMapPtr map = side.map.lock();
        // An expired or null map counts as changed. The loop goes on instead of returning, because
        // a replaced second document must outrank a new map on the first.
        mapsChanged = mapsChanged || !map || map != now->getPageMap();
    }
    return mapsChanged ? Change::PageMaps : Change::None;
}
