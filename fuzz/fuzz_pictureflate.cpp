// The report's picture deflater: samples of any row and pixel length, cut into two
// pieces anywhere, must inflate with zlib's own reader to exactly themselves.
#include "platform/pdflib/writing/PdfPictureFlate.h"

#include "ZlibInflated.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // Rows up to past deflate's window, pixels of one to four bytes, the cut anywhere.
    const size_t rowBytes = 1 + size_t(data[0] | data[1] << 8) % 40000;
    const size_t pixelBytes = 1 + data[2] % 4;
    const unsigned char *samples = data + 4;
    const size_t n = size - 4;
    const size_t cut = n * data[3] / 255;
    const std::vector<pdflib::detail::FlatePiece> pieces = {
        pdflib::detail::deflatePiece(samples, 0, cut, rowBytes, pixelBytes),
        pdflib::detail::deflatePiece(samples, cut, n, rowBytes, pixelBytes)};
    const pdflib::detail::Deflated stream = pdflib::detail::joinPieces(pieces);
    const QByteArray back = support::zlibInflated(stream.bytes.get(), stream.size, n);
    if (size_t(back.size()) != n || (n > 0 && std::memcmp(back.constData(), samples, n) != 0))
        __builtin_trap();
    return 0;
}
