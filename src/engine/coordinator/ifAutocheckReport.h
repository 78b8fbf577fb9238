#pragma once
#include "foundation/modV4Records.h"

#include <QString>
#include <QtGlobal>

class QImage;
class clsPDFDifferenceParams;
class clsPDFRasterParams;

// What the all-pages check writes its report into: made by the results report for
// the chosen file and handed to doAutocheck.
class ifAutocheckReport {
public:
    virtual ~ifAutocheckReport() = default;
    // modResultsRendering.addResultsPage_s_ToPDFContext for one compared pair.
    virtual void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &settings, const QImage &pic1,
                                               const QImage &pic2, const QImage &diff, const QString &path1,
                                               const QString &path2, const QString &pageNum1,
                                               const QString &pageNum2, const clsPDFRasterParams &rasterParams,
                                               const clsPDFDifferenceParams &diffParams, double percentBad,
                                               qint64 numBad) = 0;
    // A pair that could not be compared (a page refused or taking too long to draw):
    // its report page states the pair and why, in place of pictures and figures.
    virtual void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &settings, const QString &path1,
                                               const QString &path2, const QString &pageNum1,
                                               const QString &pageNum2, const clsPDFRasterParams &rasterParams,
                                               const clsPDFDifferenceParams &diffParams, const QString &reason) = 0;
    // A pair whose pages are drawn from the same inputs but could not be drawn: it has
    // no difference, and its report page says so and why it has no pictures.
    virtual void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &settings, const QString &path1,
                                                const QString &path2, const QString &pageNum1,
                                                const QString &pageNum2, const clsPDFRasterParams &rasterParams,
                                                const clsPDFDifferenceParams &diffParams, const QString &reason) = 0;
    // Writes and closes the report file. A report dropped without it writes nothing,
    // so a failed export never replaces an earlier file.
    virtual void CloseFile() = 0;
    // The check was cancelled after `checked` of `total` page pairs: the report written
    // next says it holds only those.
    virtual void noteCancelled(qint64 checked, qint64 total)
    {
        (void)checked;
        (void)total;
    }
    // The file the report is written to, for the user; empty when it has none.
    virtual QString file() const { return {}; }
};
