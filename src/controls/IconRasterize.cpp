// Rendering one icon file: page 1 of a PDF at a scale, one pixel per point at 100 %.
#include "controls/clsIconRenderManager.h"

#include "foundation/modDebug.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/PdfMainThreadReads.h"

#include <algorithm>
#include <cmath>

namespace {

// Icons are small drawings; a page that would give more than this is refused
// rather than rendered (a damaged or hostile media box).
constexpr int64_t kMaxIconSide = 8192;
constexpr int64_t kMaxIconPixels = 16 * 1024 * 1024;

QImage placeholder()
{
    QImage blank(10, 10, QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

void logFailure(const QFileInfo &file, const QString &why)
{
    modDebug::debug(QStringLiteral("clsIconRenderManager.rasterizeFile - ") + file.fileName() + QStringLiteral(": ") + why);
}

}  // namespace

QImage clsIconRenderManager::rasterizeFile(const QFileInfo &file, int64_t scalePercent)
{
    if (file.filePath().isEmpty()) {
        modDebug::debug(QStringLiteral("supplied file is NIL"));
        return placeholder();
    }
    if (!file.exists()) {
        modDebug::debug(QStringLiteral("supplied file does NOT exist"));
        return placeholder();
    }
    try {
        // The program's own icons, small pages it ships: no user's document.
        const pdflib::MainThreadReadAllowed allowed("an icon of the program's own");
        pdflib::Document doc = pdflib::Document::open(file.absoluteFilePath().toStdString());
        doc.setMessageHandler([](pdflib::MessageKind, const std::string &) {});
        const std::optional<PdfRect> media = doc.pageBoxes(0).BBox(kBoxMedia);
        if (!media) {
            logFailure(file, QStringLiteral("the first page has no media box"));
            return {};
        }
        const double scale = static_cast<double>(scalePercent) / 100.0;
        // std::round takes halves away from zero; width and height are rounded apart.
        const double w = std::round(media->Width() * scale);
        const double h = std::round(media->Height() * scale);
        if (!(w >= 1 && h >= 1)) {
            logFailure(file, QStringLiteral("the page gives no pixels at this scale"));
            return {};
        }
        if (w > kMaxIconSide || h > kMaxIconSide || w * h > double(kMaxIconPixels)) {
            logFailure(file, QStringLiteral("the page is too large for an icon"));
            return {};
        }
        QImage picture(int(w), int(h), QImage::Format_RGB32);
        if (picture.isNull()) {
            logFailure(file, QStringLiteral("not enough memory"));
            return {};
        }
        picture.fill(Qt::white);
        // The page is drawn to fill the rounded size: the larger of the two factors,
        // a hair over so the truncating region size never comes out a pixel short;
        // what lies past the picture's edge is cut.
        pdflib::RenderRequest request;
        request.clip = *media;
        request.scale = std::max(w / media->Width(), h / media->Height()) * (1.0 + 1e-9);
        pdflib::renderRegionInto(doc, 0, request,
                                 {picture.bits(), picture.width(), picture.height(), picture.bytesPerLine()}, 0, 0);
        return picture;
    } catch (const std::exception &e) {
        logFailure(file, QString::fromUtf8(e.what()));
        return {};
    }
}
