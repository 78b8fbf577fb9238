#pragma once
// The pages the pickers draw: the ones the comparison shows. A picker takes what the
// comparison's document of that side holds already (its file version, the media box of
// its page, its layer visibilities) and draws the page on the coordinator's render
// pool; the main thread reads nothing of the file, so a page that takes long to draw
// leaves the program answering, and the picture comes back through the coordinator's
// results queue.
#include "engine/coordinator/clsRasterizationManager.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfTypes.h"

#include <QString>
#include <memory>
#include <optional>

namespace modPickerShownPages {

// Why a page cannot be drawn for a picker.
enum class Refusal {
    None,
    NoDocument,  // the comparison has no document on that side
    OtherFile,   // the file is not the one the comparison shows on that side
    OtherPage,   // the page is not the one it shows
};

struct ShownPage {
    clsDynaPDFMBSPtr pdf;          // the comparison's document of that side, when the page is its
    std::optional<PdfRect> media;  // the media box of that page
    Refusal refusal = Refusal::None;
};

// The comparison's document of side n (1 or 2) when page `page` of `file` is the page
// it shows there. A few library calls whatever the file holds.
ShownPage shownPage(const clsRasterizationManager &manager, int n, const QString &file, qint64 page);

// Gives a picker's renderer (clsPDFRasterObj_RawBM, clsPDFRasterObj_PIC) what the
// coordinator adds to its job: its results queue, page-box outlines, pool and the file
// version of side n, and the dialog's round and stop.
template <typename Renderer>
void prepare(Renderer &raster, clsRasterizationManager &manager, int n, qint64 round,
             std::shared_ptr<pdflib::RenderStop> stop)
{
    clsRasterizationManager *m = &manager;
    raster.setResultSink([m](const clsRasterizationResult &r) { m->picReady(r); });
    raster.setPageSource(&manager.overlaySource());
    raster.setPool(manager.getRenderPool());
    raster.setSourceStamp(manager.getShownFileStamp(n));
    raster.setGeneration(round);
    raster.setStop(std::move(stop));
}

// Queues the render of a shown page whole (its media box, at the parameters'
// resolution) as job `job` of type `type` for side n; nothing when `shown` holds no
// document. `who` names the logging picker ("winPickRasterRect" ...), which logs why.
void renderWhole(clsRasterizationManager &manager, const QString &who, const QString &job, qint64 type, int n,
                 const ShownPage &shown, qint64 page, const clsPDFRasterParams &params, qint64 round,
                 std::shared_ptr<pdflib::RenderStop> stop);

}  // namespace modPickerShownPages
