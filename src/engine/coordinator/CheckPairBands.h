#pragma once
// The all-pages check's count of a pair without a report, drawn and compared a band
// of rows at a time on one render thread. A whole page picture at 150 ppi and more is
// larger than a core's share of the processor's caches: drawn whole, it goes out to
// memory as it is drawn and comes back to be compared, and with every core drawing,
// that traffic is what the check waits for. A band of both pages is drawn, counted
// and made white again while it is in the cache, and the next band is drawn into the
// same memory. The count is the one the difference worker gives the whole pictures:
// the settings it is used for compare each pixel by itself, and a page is drawn in
// bands only where each band has the pixels the whole picture has there
// (pdflib::RegionDrawing::alikeInBands); other pages are drawn whole, both on the
// same thread and counted at once. The bands hold red, green and blue, three bytes a
// pixel, as the library draws a page opaque: never spread to the four bytes of a
// picture, they are compared in that form and read a quarter less.
#include "model/clsRasterizationResult.h"
#include "pdf/rendering/clsPageRenderJob.h"

#include <atomic>

class clsPDFDifferenceParams;

namespace modCheckPairBands {

// In colour without the blur: each pixel is compared by itself, so a pair's count is
// the sum of its bands'.
bool comparesEachPixelAlone(const clsPDFDifferenceParams &params);

// True when the pair can be counted in bands: both jobs were made, the settings
// compare each pixel by itself, and the pages come
// from two files (a render thread keeps one open document a file, with the layer
// choices of its last job).
bool countsInBands(const clsPageRenderJob &job1, const clsPageRenderJob &job2, const clsPDFDifferenceParams &params);

// True when pictures of this many bytes are worth drawing in bands: smaller ones
// fit the cache whole, and pairs of two jobs on the lanes read fewer fonts a thread.
bool worthBands(double pictureBytes);

struct Outcome {
    // kCheckDifference with the changed pixels and their share, or a failure record.
    clsRasterizationResult result;
    // False when a page could not be drawn (the pair could not be rendered), true
    // when both were and only the comparison failed.
    bool drawn = false;
    // Why a page could not be drawn.
    QString failure;
};

// Draws and counts the pair on the calling thread (a render thread: the pages come
// from its own open documents), as the difference worker counts whole pictures of
// the same jobs with the settings' tolerance value `sensitivity`: pictures of
// different sizes are padded to the larger with white. Never throws; a failure is
// logged once. `inPage`, when given, holds which of the two pages (0, 1) the thread is
// working on, -1 between them: the page a write-off of the pair gives up.
Outcome countPairInBands(const clsPageRenderJob &job1, const clsPageRenderJob &job2, double sensitivity,
                         const QString &id, qint64 generation, std::atomic<int> *inPage = nullptr);

}  // namespace modCheckPairBands
