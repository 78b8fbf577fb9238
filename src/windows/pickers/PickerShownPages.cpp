/*
 * Checks that a picker's file and page are the ones the comparison shows on that side, and queues
 * a render from the comparison's own document. shownPage hands over either the document with its
 * media box or a reason for refusing; renderWhole takes that result, logs a refusal or sets up the
 * renderer and runs it.
 */
#include "windows/pickers/PickerShownPages.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/clsPDFRasterObj_RawBM.h"

#include <QFileInfo>

namespace modPickerShownPages {

ShownPage shownPage(const clsRasterizationManager &manager, int n, const QString &file, qint64 page)
{
    ShownPage shown;
    const clsDynaPDFMBSPtr pdf = n == 1 ? manager.getPDF1() : manager.getPDF2();
    if (!pdf) {
        shown.refusal = Refusal::NoDocument;
        return shown;
    }
    const QString showing = n == 1 ? manager.getPDF1FolderItem() : manager.getPDF2FolderItem();
    // Empty paths are refused first, since Qt leaves the comparison of two empty QFileInfo objects
    // undefined. Comparing QFileInfo lets two spellings of one path match.
    if (file.isEmpty() || showing.isEmpty() || QFileInfo(file) != QFileInfo(showing)) {
        shown.refusal = Refusal::OtherFile;
        return shown;
    }
    const qint64 current = manager.getCurrentPageNum();
    // The coordinator's current page number is translated to this side's own page number, which is
    // what `page` must equal.
    const qint64 showingPage = n == 1 ? manager.getActualPageNumPDF1(current) : manager.getActualPageNumPDF2(current);
    const auto boxes = n == 1 ? manager.getPDF1PageObject() : manager.getPDF2PageObject();
    if (page < 1 || page != showingPage || !boxes) {
        shown.refusal = Refusal::OtherPage;
        return shown;
    }
    // Set after every check has passed, so a refused result holds a null document.
    shown.pdf = pdf;
    shown.media = boxes->BBox(kBoxMedia);
    return shown;
}

void renderWhole(clsRasterizationManager &manager, const QString &who, const QString &job, qint64 type, int n,
                 const ShownPage &shown, qint64 page, const clsPDFRasterParams &params, qint64 round,
                 std::shared_ptr<pdflib::RenderStop> stop)
{
    const auto log = [&](const QString &message) {
        modDebug::debug(who + QStringLiteral(".doRasterize - ") + message);
    };
    switch (shown.refusal) {
    case Refusal::None: break;
    case Refusal::NoDocument: log(QStringLiteral("the comparison has no PDF %1").arg(n)); return;
    case Refusal::OtherFile: log(QStringLiteral("PDF %1 is not the file the comparison shows").arg(n)); return;
    case Refusal::OtherPage:
        log(QStringLiteral("page %1 of PDF %2 is not the page the comparison shows").arg(page).arg(n));
        return;
    }
    clsPDFRasterObj_RawBM raster(job);
    raster.setProps(type, shown.pdf, page, params);
    // Must come before run, which needs the sink and pool in place. The sink keeps a bare pointer
    // to the manager, so the manager has to outlive the results.
    prepare(raster, manager, n, round, std::move(stop));
    raster.run();
}

}  // namespace modPickerShownPages
