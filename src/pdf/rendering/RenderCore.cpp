#include "pdf/rendering/RenderCore.h"

#include "pdf/rendering/RenderDocumentCache.h"
#include "platform/pdflib/PdfError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace modRenderCore {

PageRenderer cachedSourcePage(const QString &path, qint64 page, const std::vector<bool> &layers)
{
    return [path, page, layers](const pdflib::RenderRequest &request) {
        pdflib::Document &doc = RenderDocumentCache::forThisThread().document(path, layers);
        if (page < 1 || page > doc.pageCount())
            throw pdflib::PdfError("page " + std::to_string(page) + " is not in " +
                                   path.toStdString());
        return doc.renderRegion(int(page - 1), request);
    };
}

QImage renderClip(const PageRenderer &page, const PdfRect &clip, qint64 rotation, double pixelsPerPoint,
                  const modRenderPlan::PixelSize &planned)
{
    const std::string refused = modRenderPlan::checkPictureSize(planned);
    if (!refused.empty())
        throw RenderRefused(refused);
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0)
        throw RenderRefused("a resolution of " + std::to_string(pixelsPerPoint) + " pixels per point");
    if (!modRenderPlan::isQuarterTurn(rotation))
        throw RenderRefused("a rotation of " + std::to_string(rotation) + " degrees");
    pdflib::RenderRequest request;
    request.clip = clip;
    request.rotation = int(rotation);
    request.scale = pixelsPerPoint;
    request.annotations = false;
    QImage picture = page(request);
    if (picture.isNull())
        throw pdflib::PdfError("the page rendered to no picture");
    return picture;
}

QImage newWhitePicture(const modRenderPlan::PixelSize &size)
{
    const std::string refused = modRenderPlan::checkPictureSize(size);
    if (!refused.empty())
        throw RenderRefused(refused);
    QImage picture(int(size.width), int(size.height), QImage::Format_RGB32);
    if (picture.isNull())
        throw std::runtime_error("not enough memory for a picture of " + std::to_string(size.width) + " x " +
                                 std::to_string(size.height) + " pixels");
    picture.fill(0xFFFFFFFFu);
    return picture;
}

void drawAt(QImage &dst, const QImage &src, int64_t x, int64_t y)
{
    if (dst.isNull() || src.isNull())
        return;
    const QImage source = src.depth() == 32 ? src : src.convertToFormat(QImage::Format_RGB32);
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

}  // namespace modRenderCore
