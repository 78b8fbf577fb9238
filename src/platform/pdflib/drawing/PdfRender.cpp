#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"

namespace pdflib {

// A region render into a picture of its own: the render into a caller's memory, which
// checks the thread, the page and the request.
QImage Document::renderRegion(int index, const RenderRequest &request) const
{
    const RegionSize size = regionPixelSize(request);
    if (size.width <= 0 || size.height <= 0)
        return QImage();
    if (size.width > kMaxRenderPixels / size.height)
        throw PdfError("the picture would be too large to render");
    QImage img(int(size.width), int(size.height), QImage::Format_RGB32);
    if (img.isNull())
        throw PdfError("not enough memory for the picture");
    renderRegionInto(*this, index, request, {img.bits(), size.width, size.height, img.bytesPerLine()}, 0, 0);
    return img;
}

}  // namespace pdflib
