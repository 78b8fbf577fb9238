/*
 * Draws clips of PDF pages into 32-bit pictures and does the pixel work around that. Both drawing
 * paths build their request in clipRequest, which throws on a bad size, resolution or turn before
 * the library draws anything. From there renderClipInto draws into a caller's picture at an
 * offset, while renderClip gets a new picture from a PageRenderer, such as the one
 * cachedSourcePage makes. The remaining functions create, combine and shrink pictures without
 * touching a document.
 */
#include "pdf/rendering/RenderCore.h"

#include "pdf/rendering/RenderDocumentCache.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "pdf/rendering/PagePictureMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modRenderCore {

// The planned size is checked but not put into the request, which carries only clip, turn and
// scale. Callers therefore have to plan it from the same three values, as clipPixelSize does.
pdflib::RenderRequest clipRequest(const PdfRect &clip, qint64 rotation, double pixelsPerPoint,
                                 const modRenderPlan::PixelSize &planned)
{
    const std::string refused = modRenderPlan::checkPictureSize(planned);
    if (!refused.empty())
        throw RenderRefused(refused);
    // The finite test is needed beside the comparison, because NaN <= 0 is false and NaN would
    // pass.
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0)
        throw RenderRefused("a resolution of " + std::to_string(pixelsPerPoint) + " pixels per point");
    if (!modRenderPlan::isQuarterTurn(rotation))
        throw RenderRefused("a rotation of " + std::to_string(rotation) + " degrees");
    pdflib::RenderRequest request;
    request.clip = clip;
    request.rotation = int(rotation);
    request.scale = pixelsPerPoint;
    request.annotations = false;  // the views draw annotations over the picture
    return request;
}

SourcePage openSourcePage(const QString &path, qint64 page, const std::vector<bool> &layers,
                          const std::optional<FileStamp> &expected)
{
    // The result points at the cache's document without owning it, so it is meant for use on this
    // thread while the cache still holds that document.
    pdflib::Document &doc = RenderDocumentCache::forThisThread().document(path, layers, expected);
    if (page < 1 || page > doc.pageCount())
        throw pdflib::PdfError("page " + std::to_string(page) + " is not in " + path.toStdString());
    // Pages count from 1 here and from 0 in the library: in a file of 12 pages, page 12 becomes
    // index 11, while 0 and 13 have thrown above.
    return {&doc, int(page - 1)};
}

pdflib::DrawingFlaws renderClipInto(const SourcePage &page, const PdfRect &clip, qint64 rotation, double pixelsPerPoint,
                    const modRenderPlan::PixelSize &planned, QImage &target, int64_t x, int64_t y,
                    bool targetWhite)
{
    const pdflib::RenderRequest request = clipRequest(clip, rotation, pixelsPerPoint, planned);
    if (target.isNull() || target.depth() != 32)
        throw std::runtime_error("no 32-bit picture to render into");
    pdflib::PixelTarget pixels;
    // bits() detaches a shared QImage first, so drawing here does not change the pixels other
    // holders of the picture see.
    pixels.pixels = target.bits();
    pixels.width = target.width();
    pixels.height = target.height();
    pixels.rowBytes = target.bytesPerLine();
    pixels.white = targetWhite;
    return pdflib::renderRegionInto(*page.doc, page.index, request, pixels, x, y);
}

// Checks nothing itself; a size that is too large is refused when it comes back to clipRequest as
// the planned one.
modRenderPlan::PixelSize clipPixelSize(const PdfRect &clip, qint64 rotation, double pixelsPerPoint)
{
    pdflib::RenderRequest request;
    request.clip = clip;
    request.rotation = int(rotation);
    request.scale = pixelsPerPoint;
    const pdflib::RegionSize size = pdflib::regionPixelSize(request);
    return {size.width, size.height};
}

PageRenderer cachedSourcePage(const QString &path, qint64 page, const std::vector<bool> &layers)
{
    // The arguments are captured by value, so the function may outlive the caller's. The page is
    // opened at each call, from the cache of whichever thread makes it.
    return [path, page, layers](const pdflib::RenderRequest &request) {
        const SourcePage source = openSourcePage(path, page, layers);
        return source.doc->renderRegion(source.index, request);
    };
}

QImage renderClip(const PageRenderer &page, const PdfRect &clip, qint64 rotation, double pixelsPerPoint,
                  const modRenderPlan::PixelSize &planned)
{
    QImage picture = page(clipRequest(clip, rotation, pixelsPerPoint, planned));
    if (picture.isNull())
        throw pdflib::PdfError("the page rendered to no picture");
    return picture;
}

QImage newWhitePicture(const modRenderPlan::PixelSize &size, Fill fill, bool *white)
{
    const std::string refused = modRenderPlan::checkPictureSize(size);
    if (!refused.empty())
        throw RenderRefused(refused);
    bool given = false;
    std::string why;
    QImage picture = modPagePictureMemory::newPicture(size.width, size.height, &given, &why);
    if (picture.isNull())
        throw std::runtime_error(why.empty() ? "no memory for a picture of " + std::to_string(size.width) + " x " +
                                                   std::to_string(size.height) + " pixels"
                                             : why);
    // The fill is skipped when the memory was reported as white already, which saves a pass over a
    // large picture.
    if (fill == Fill::White && !given)
        picture.fill(0xFFFFFFFFu);
    // False tells the caller that the pixels hold no known content and must be painted before use.
    if (white)
        *white = given || fill == Fill::White;
    return picture;
}

void drawAt(QImage &dst, const QImage &src, int64_t x, int64_t y)
{
    if (dst.isNull() || src.isNull())
        return;
    const QImage source = src.depth() == 32 ? src : src.convertToFormat(QImage::Format_RGB32);
    // Cuts the source to the part inside the target. A source 50 wide at x = -20 on a target 100
    // wide gives x0 = 0 and x1 = 30, so 30 pixels are copied from source column 20 on. Pixels are
    // copied as they are, without blending.
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(dst.width(), x + source.width());
    const int64_t y1 = std::min<int64_t>(dst.height(), y + source.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const size_t bytes = size_t(x1 - x0) * 4;
    for (int64_t row = y0; row < y1; ++row) {
        const uchar *from = source.constScanLine(int(row - y)) + (x0 - x) * 4;
        std::memcpy(dst.scanLine(int(row)) + x0 * 4, from, bytes);
    }
}

QImage scaledDown(const QImage &picture, const modRenderPlan::PixelSize &size)
{
    if (picture.isNull() || size.width <= 0 || size.height <= 0)
        return QImage();
    const QImage source = picture.depth() == 32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
    QImage out(int(size.width), int(size.height), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const int64_t sw = source.width(), sh = source.height();
    for (int64_t ty = 0; ty < size.height; ++ty) {
        // Each pixel is the mean of the source pixels it covers (at least one).
        const int64_t y0 = ty * sh / size.height, y1 = std::max(y0 + 1, (ty + 1) * sh / size.height);
        auto *const row = reinterpret_cast<QRgb *>(out.scanLine(int(ty)));
        for (int64_t tx = 0; tx < size.width; ++tx) {
            // The integer bounds meet without gap or overlap: 10 source columns on 4 target pixels
            // give 0-2, 2-5, 5-7 and 7-10, end excluded. When the target is the larger one, the
            // max keeps at least one source pixel in each range.
            const int64_t x0 = tx * sw / size.width, x1 = std::max(x0 + 1, (tx + 1) * sw / size.width);
            // Sums are 64 bits wide, since 2^25 pixels of value 255 already exceed 32 bits.
            uint64_t r = 0, g = 0, b = 0;
            for (int64_t y = y0; y < std::min(y1, sh); ++y) {
                const auto *const from = reinterpret_cast<const QRgb *>(source.constScanLine(int(y)));
                for (int64_t x = x0; x < std::min(x1, sw); ++x) {
                    r += uint64_t(qRed(from[x]));
                    g += uint64_t(qGreen(from[x]));
                    b += uint64_t(qBlue(from[x]));
                }
            }
            const uint64_t n = uint64_t(std::min(y1, sh) - y0) * uint64_t(std::min(x1, sw) - x0);
            // Adding n / 2 rounds to the nearest value: a sum of 7 over 2 pixels gives (7 + 1) / 2
            // = 4.
            row[tx] = n ? qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)) : qRgb(255, 255, 255);
        }
    }
    return out;
}

}  // namespace modRenderCore
