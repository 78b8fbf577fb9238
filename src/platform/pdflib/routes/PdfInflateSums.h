#pragma once
// Private to the PDF layer: whether the library's inflating of a stream on this thread
// computes and checks the stream's Adler-32 sum. zlib computes it as it inflates (a
// twentieth to an eighth of its time on a page's streams), for one compare once the
// last byte is out, and the library takes a sum that does not match as the warning of
// a damaged stream whose bytes it keeps all the same. So drawing goes without it (the library's inflate
// reaches leaveOutSumUnlessAsked through PdfRoutes.cpp); a reading that must tell such a
// stream (the page inputs' digests take a stream decoded only past a warning as
// unknown) asks for the sums while it reads.
#include <zlib.h>

namespace pdflib::detail {

extern __thread bool tInflateSumsChecked __attribute__((tls_model("initial-exec")));

// While one lives, the streams this thread begins to inflate check their sums.
class InflateSumsChecked {
public:
    InflateSumsChecked() noexcept : mBefore(tInflateSumsChecked) { tInflateSumsChecked = true; }
    ~InflateSumsChecked() { tInflateSumsChecked = mBefore; }
    InflateSumsChecked(const InflateSumsChecked &) = delete;
    InflateSumsChecked &operator=(const InflateSumsChecked &) = delete;

private:
    const bool mBefore;
};

// Before the library's first inflate of a stream: the sum is left out unless asked for.
inline void leaveOutSumUnlessAsked(z_streamp stream) noexcept
{
    if (stream->total_out == 0 && !tInflateSumsChecked)
        inflateValidate(stream, 0);
}

}  // namespace pdflib::detail
