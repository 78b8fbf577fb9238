// What an open may cost is guessed from the file's size and the objects its trailer
// claims, before the library reads it: a small honest file is guessed small (its first
// opens go ahead on every thread at once), a few hundred bytes that claim millions of
// objects are guessed at what the library makes for them, and a file whose trailer
// cannot be found is guessed at the caller's "unknown".
#include "PdfTestUtil.h"

#include "fixtures/LyingSizeFixture.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/context/PdfOpenEstimate.h"

#include <QFile>

#include <functional>
#include <string>

namespace {

constexpr int64_t kUnknown = -1;
constexpr int64_t kMB = 1 << 20;

struct Case {
    const char *name;
    std::function<void(const QString &)> write;
    int64_t atLeast, below;
};

void writeBytes(const QString &path, const std::string &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

std::string classicWithSize(long long size)
{
    return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 2\n0000000000 65535 f \n"
           "0000000009 00000 n \ntrailer\n<< /Size " +
           std::to_string(size) + " /Root 1 0 R >>\nstartxref\n44\n%%EOF\n";
}

const Case kCases[] = {
    {"SmallHonestFile",
     [](const QString &p) {
         PdfFixture::Page page;
         page.texts.push_back(PdfFixture::Text("Helvetica", 12, 72, 700, "a page"));
         PdfFixture::writeFixture(p, std::vector<PdfFixture::Page>{page});
     },
     1, 1 * kMB},
    {"CrossReferenceStreamClaimingMillions", [](const QString &p) { PdfFixture::writeLyingSize(p, 8388607); },
     int64_t(8388607) * 100, INT64_MAX},
    {"CrossReferenceStreamFarFromTheEnd", [](const QString &p) { PdfFixture::writeLyingSize(p, 8388607, 2000); },
     int64_t(8388607) * 100, INT64_MAX},
    {"ClassicTrailerClaimingMillions", [](const QString &p) { writeBytes(p, classicWithSize(8388607)); },
     int64_t(8388607) * 100, INT64_MAX},
    {"NoTrailer", [](const QString &p) { writeBytes(p, "%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"); },
     kUnknown, kUnknown + 1},
};

}  // namespace

class OpenEstimate : public FixtureDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OpenEstimate, GuessesFromTheTrailerWhatAnOpenMayCost)
{
    GetParam().write(path("f.pdf"));
    const int64_t guess = pdflib::detail::guessedOpenCost(path("f.pdf").toStdString(), kUnknown);
    EXPECT_GE(guess, GetParam().atLeast);
    EXPECT_LT(guess, GetParam().below);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenEstimate, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// A file that names many objects is read on a thread of its own, however little it is
// guessed to hold: its open reads each of them, and copies a file's layers, one object
// each, into its working document.
class OpensAside : public FixtureDirTest {};

TEST_F(OpensAside, AFileOfManyObjectsMayTakeLongToOpen)
{
    for (const int objects : {pdflib::Document::kObjectsOpenedAside - 1, pdflib::Document::kObjectsOpenedAside}) {
        SCOPED_TRACE(objects);
        writeBytes(path("f.pdf"), classicWithSize(objects));
        EXPECT_EQ(pdflib::Document::mayTakeLong(path("f.pdf").toStdString()),
                  objects >= pdflib::Document::kObjectsOpenedAside);
    }
}
