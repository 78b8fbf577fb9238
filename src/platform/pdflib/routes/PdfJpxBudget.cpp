#include "platform/pdflib/routes/PdfJpxBudget.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/routes/PdfJpxHeader.h"
#include "platform/pdflib/routes/PdfJpxTurn.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace pdflib::detail {

namespace {

// Bytes as the page's failure names them.
void describeBytes(char (&out)[32], double bytes)
{
    if (bytes >= double(int64_t(10) << 30))
        std::snprintf(out, sizeof out, "%.0f GB", bytes / double(int64_t(1) << 30));
    else
        std::snprintf(out, sizeof out, "%.0f MB", bytes / double(1 << 20));
}

[[noreturn]] void refuse(fz_context *ctx, const PageAllocations &count, const JpxHeader &h, double bytes)
{
    char needs[32], allowance[32];
    describeBytes(needs, bytes);
    describeBytes(allowance, double(count.allowance));
    char reason[200];
    std::snprintf(reason, sizeof reason,
                  "a JPEG 2000 picture of %u x %u pixels in %d components needs %s to decode, more than the "
                  "page may take (%s)",
                  h.width, h.height, h.components, needs, allowance);
    // What a run may take depends on the picture it draws: a page refused to a thumbnail
    // may be drawn at 300 ppi. Only a picture past what the largest drawing may take is
    // the page's own fault.
    if (bytes > double(pageWorkAllowance(4 * kMaxRenderPixels)))
        refusePage(ctx, reason);
    else
        refuseThisRun(ctx, reason);
    fz_throw(ctx, FZ_ERROR_MEMORY, "%s", reason);
}

int64_t asBytes(double bytes) { return int64_t(std::min(bytes, double(int64_t(1) << 62))); }

// A test's gate, where the turn is had; false when its lock failed, which fails the
// decode: no C++ exception may leave into the library.
bool passedDecodeGate() noexcept
{
    try {
        WorkGate::pass(GatedWork::Decode);
        return true;
    } catch (...) {
        return false;
    }
}

// The library's decode, one in the process at a time where the linked OpenJPEG reads the
// glue's global pointer (PdfJpxTurn.h), side by side where it does not.
fz_pixmap *decodeInTurn(fz_context *ctx, const unsigned char *data, size_t size, fz_colorspace *defcs)
{
    // Read once, so that a decode that took the turn gives it back whatever is held on meanwhile.
    const bool inTurn = jpxTurnNeeded();
    if (inTurn && !takeJpxTurn(ctx)) {
        noteInterruption(ctx);
        fz_throw(ctx, FZ_ERROR_ABORT, "the work on the page was ended");
    }
    fz_pixmap *pix = nullptr;
    fz_var(pix);
    fz_try(ctx)
    {
        if (!passedDecodeGate())
            fz_throw(ctx, FZ_ERROR_GENERIC, "PdfJpxBudget.decodeInTurn - the decode's gate failed");
        pix = __real_fz_load_jpx(ctx, data, size, defcs);
    }
    fz_always(ctx)
    {
        if (inTurn)
            giveJpxTurn();
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return pix;
}

}  // namespace

fz_pixmap *loadJpxWithinBudget(fz_context *ctx, const unsigned char *data, size_t size, fz_colorspace *defcs)
{
    PageAllocations *const count = pageCountOf(ctx);
    const std::optional<JpxHeader> header = count ? readJpxHeader(data, size) : std::nullopt;
    if (!header)
        return decodeInTurn(ctx, data, size, defcs);  // no page counts, or OpenJPEG refuses it
    const double held = jpxDecoderBytes(*header), picture = jpxPictureBytes(*header);
    switch (takeOutsideBytes(*count, asBytes(held), asBytes(picture))) {
    case OutsideRoom::Taken:
        break;
    case OutsideRoom::Refused:
        refuse(ctx, *count, *header, held + picture);
    case OutsideRoom::Ended:
        noteInterruption(ctx);
        fz_throw(ctx, FZ_ERROR_ABORT, "the work on the page was ended");
    }
    const int64_t heldBytes = asBytes(held);
    fz_pixmap *pix = nullptr;
    fz_var(pix);
    fz_try(ctx)
    {
        pix = decodeInTurn(ctx, data, size, defcs);
    }
    fz_always(ctx)
    {
        giveOutsideBytes(*count, heldBytes);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return pix;
}

}  // namespace pdflib::detail
