#include "engine/coordinator/CheckReportPictures.h"

#include "engine/difference/DifferenceComposition.h"
#include "platform/rawbitmap/RowRunner.h"

#include <atomic>
#include <cstring>

namespace modCheckReportPictures {

bool samePixels(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size() || a.format() != b.format() || a.depth() != b.depth() ||
        a.colorTable() != b.colorTable())
        return false;
    if (a.constBits() == b.constBits() && a.bytesPerLine() == b.bytesPerLine())
        return true;
    // A row's last byte may be part padding: told apart, the pictures are only taken
    // as unlike, which costs the report a digest, never a wrong picture.
    const size_t rowBytes = (size_t(a.width()) * size_t(a.depth()) + 7) / 8;
    std::atomic<bool> alike{true};
    // A page's picture is tens of megabytes: read on the band threads, it costs a
    // fraction of the composition beside it.
    qv::runBanded(a.height(), qint64(rowBytes), [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end && alike.load(std::memory_order_relaxed); ++y) {
            const uchar *p = a.constScanLine(int(y)), *q = b.constScanLine(int(y));
            if (std::memcmp(p, q, rowBytes) != 0)
                alike.store(false, std::memory_order_relaxed);
        }
    });
    return alike.load();
}

clsRasterizationResult withReportPictures(clsRasterizationResult result, const QImage &pic1, const QImage &pic2,
                                          const clsPDFDifferenceParams &params, double rasterizeFactor)
{
    if (result.mFailed || result.mPic.isNull())
        return result;
    try {
        result.mComposedPic =
            modDifference::getCombineDiffPicWithPDFPics(pic1, pic2, result.mPic, params, rasterizeFactor);
        result.mSamePictures = samePixels(pic1, pic2);
    } catch (...) {
        // The pair is reported as its composition failed, with its own pictures.
        result.mComposedPic = QImage();
        result.mSamePictures = false;
    }
    return result;
}

}  // namespace modCheckReportPictures
