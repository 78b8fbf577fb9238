#pragma once
#include "pdf/FileStamp.h"
// The one render step that every page renderer shares: the clip of a page, turned and
// scaled by our own matrix (the page's own /Rotate does not count), into a new white
// 32-bit picture whose size was checked before anything was allocated. The renderers
// differ only in where the page comes from, how they compose the picture and how they
// report failures.
#include "pdf/rendering/RenderPlan.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <QImage>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace modRenderCore {

// An input the render refuses (a picture size that is zero, negative or too large).
// It is bad input, not a library failure: renderers log it and hand back a failure.
class RenderRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Renders a region of one page: the PDF layer's region render on some document.
using PageRenderer = std::function<QImage(const pdflib::RenderRequest &)>;

// Page `page` (from 1) of a file, from the calling thread's own open documents, with
// the layer visibilities applied. The file is opened when the renderer first runs.
PageRenderer cachedSourcePage(const QString &path, qint64 page, const std::vector<bool> &layers);

// The clip at the folded quarter-turn rotation and pixels per point. `planned` is the
// size the caller worked out; it is checked first (RenderRefused). The library's
// failures come as pdflib::PdfError. Annotations are never drawn into the picture:
// the views draw them over it.
QImage renderClip(const PageRenderer &page, const PdfRect &clip, qint64 rotation, double pixelsPerPoint,
                  const modRenderPlan::PixelSize &planned);

// The PDF layer's request for the clip at the folded quarter-turn rotation and pixels
// per point; `planned` is the size the caller worked out, checked first. Throws
// RenderRefused for a size, resolution or rotation out of range.
pdflib::RenderRequest clipRequest(const PdfRect &clip, qint64 rotation, double pixelsPerPoint,
                                  const modRenderPlan::PixelSize &planned);

// A page of the calling thread's own open document of a file (see
// RenderDocumentCache), with the layer visibilities applied. Throws when the file
// cannot be read or the page is not in it.
struct SourcePage {
    pdflib::Document *doc = nullptr;
    int index = 0;  // from 0
};
SourcePage openSourcePage(const QString &path, qint64 page, const std::vector<bool> &layers,
                          const std::optional<FileStamp> &expected = std::nullopt);

// The clip rendered straight into `target` with its top-left corner at (x, y), cut to
// the target's edges; the part it covers is filled white first, the rest is left as
// it is. `planned` is checked first (RenderRefused).
// targetWhite: the target is white already (newWhitePicture said so), so the
// part the clip covers is not filled again. Says what the library passed over while it
// drew (a picture with flaws is not the page as it is).
pdflib::DrawingFlaws renderClipInto(const SourcePage &page, const PdfRect &clip, qint64 rotation, double pixelsPerPoint,
                    const modRenderPlan::PixelSize &planned, QImage &target, int64_t x, int64_t y,
                    bool targetWhite = false);
// The size the clip's picture gets (as renderClip and renderClipInto make it).
modRenderPlan::PixelSize clipPixelSize(const PdfRect &clip, qint64 rotation, double pixelsPerPoint);

// A new opaque 32-bit picture (RGB32) over recycled page-picture memory, filled
// white unless the caller covers every pixel itself. *white says whether it is
// white all the same (filled, or memory given back white). RenderRefused for a
// size out of range, std::runtime_error when the memory cannot be had.
enum class Fill { White, None };
QImage newWhitePicture(const modRenderPlan::PixelSize &size, Fill fill = Fill::White, bool *white = nullptr);

// Copies src into dst with its top-left corner at (x, y), cut to dst's edges.
void drawAt(QImage &dst, const QImage &src, int64_t x, int64_t y);

// The picture made smaller (an opaque RGB32 of `size`), each pixel the mean of those it
// covers, on the calling thread: Qt's smooth scaling hands its rows to threads of a pool
// of its own, which a worker thread has no use for.
QImage scaledDown(const QImage &picture, const modRenderPlan::PixelSize &size);

}  // namespace modRenderCore
