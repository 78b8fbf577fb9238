// The reader of a JPEG 2000 picture's header, which weighs a picture of the file before
// the system's decoder gets it: whatever the bytes, it reads none past them, and a header
// it hands back is one a weight can be made of (a picture of some pixels, in 1 to 16,384
// components, every figure finite and none below 0; a component sub-sampled past the
// picture has no samples, which OpenJPEG refuses itself). With -seeds=<folder> it writes its seeds: the test
// fixtures' pictures, bare and in a JP2 file, claiming more, and with a palette.
#include "platform/pdflib/routes/PdfJpxHeader.h"

#include "FuzzSeeds.h"
#include "fixtures/HostileShapeFixtures.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

void writeSeeds(const QString &folder)
{
    const QDir dir(folder);
    QDir().mkpath(dir.path());
    const std::string small = PdfFixture::smallJp2();
    const auto seed = [&](const char *name, const std::string &bytes) {
        fuzzseeds::writeSeed(dir, QString::fromLatin1(name), QByteArray::fromStdString(bytes));
    };
    seed("small.jp2", small);
    seed("small.j2k", PdfFixture::codestreamOf(small));
    seed("claiming.jp2", PdfFixture::jp2Claiming(60000));
    seed("claiming.j2k", PdfFixture::codestreamOf(PdfFixture::jp2Claiming(60000)));
    seed("palette.jp2", PdfFixture::jp2WithPalette(small, 3));
}

bool finiteAndNotNegative(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzseeds::writeSeedsWhenAsked(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<pdflib::detail::JpxHeader> h = pdflib::detail::readJpxHeader(data, size);
    if (!h)
        return 0;
    if (h->width == 0 || h->height == 0 || h->components < 1 || h->components > 16384 || h->paletteColumns < 0 ||
        h->paletteColumns > 255 || h->tiles == 0 || !finiteAndNotNegative(h->samples) ||
        !finiteAndNotNegative(h->tileSamples) || !finiteAndNotNegative(pdflib::detail::jpxDecoderBytes(*h)) ||
        !finiteAndNotNegative(pdflib::detail::jpxPictureBytes(*h)))
        __builtin_trap();
    return 0;
}
