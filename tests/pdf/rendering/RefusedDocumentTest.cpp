// A render thread's document whose work was refused memory is not drawn from again: the
// library can leave it half-built (a cross-reference table forgotten in the middle of its
// one-time repair; a Type 3 font kept without the glyphs it was loading) and then draws
// the later pages wrong without an error. Each allocation of the open, the first page's
// drawing and its text read is refused alone, one run at a time, within one open document
// of the thread's cache; every page then drawn through the cache is the page a clean open
// draws.
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "platform/pdflib/context/PdfAllocationFailure.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace PdfFixture;

namespace {

constexpr int kPages = 3;

pdflib::RenderRequest letterPage()
{
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 0.25;
    return r;
}

// Every page of the file shows the same four glyphs of one Type 3 font, each glyph of
// its own shape: the library loads the font's glyphs once, as it first loads the font.
void writeTypeThreePages(const QString &path)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < kPages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
    const int font = 3 + 2 * kPages;
    for (int i = 0; i < kPages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(4 + 2 * i) + " 0 R /Resources << /Font << /T3 " + std::to_string(font) +
                          " 0 R >> >> >>");
        objects.push_back(rawStream("BT /T3 100 Tf 60 " + std::to_string(300 + 100 * i) + " Td (abcd) Tj ET"));
    }
    objects.push_back("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                      "/CharProcs << /a " + std::to_string(font + 1) + " 0 R /b " + std::to_string(font + 2) +
                      " 0 R /c " + std::to_string(font + 3) + " 0 R /d " + std::to_string(font + 4) +
                      " 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b /c /d] >> /FirstChar 97 "
                      "/LastChar 100 /Widths [1000 1000 1000 1000] /Resources << >> >>");
    objects.push_back(rawStream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"));
    objects.push_back(rawStream("1000 0 0 0 1000 1000 d1 0 0 500 1000 re f"));
    objects.push_back(rawStream("1000 0 0 0 1000 1000 d1 0 500 1000 500 re f"));
    objects.push_back(rawStream("1000 0 0 0 1000 1000 d1 250 250 500 500 re f"));
    writeRaw(path, objects);
}

// Three pages, each a square of its own; the cross-reference table names another object
// where the first page's content is, so the library repairs the table (its one try)
// when it first draws that page, long after the open.
void writeLazyRepairPages(const QString &path)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < kPages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
    for (int i = 0; i < kPages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(4 + 2 * i) + " 0 R >>");
        const int x = 100 + 120 * i;
        objects.push_back(rawStream("0 0 1 rg " + std::to_string(x) + " 300 100 100 re f"));
    }
    writeRaw(path, objects);
    // The table's line of the first page's content (object 4) names the catalog's place.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype table = bytes.lastIndexOf("\nxref\n") + 1;
    const qsizetype firstLine = bytes.indexOf('\n', bytes.indexOf('\n', table) + 1) + 1;  // past "xref", "0 n"
    constexpr int kLine = 20;
    const QByteArray catalogLine = bytes.mid(firstLine + 1 * kLine, kLine);
    bytes.replace(firstLine + 4 * kLine, kLine, catalogLine);
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::vector<QImage> cleanPictures(const std::string &file)
{
    const pdflib::Document doc = pdflib::Document::open(file);
    std::vector<QImage> out;
    for (int i = 0; i < kPages; ++i)
        out.push_back(doc.renderRegion(i, letterPage()));
    return out;
}

// The allocator lets everything through again however the run ends.
class OneFailingAllocation {
public:
    explicit OneFailingAllocation(int64_t n) { pdflib::failLibraryAllocationOnly(n); }
    ~OneFailingAllocation() { pdflib::failLibraryAllocationOnly(0); }
    OneFailingAllocation(const OneFailingAllocation &) = delete;
    OneFailingAllocation &operator=(const OneFailingAllocation &) = delete;
};

struct Case {
    const char *name;
    std::function<void(const QString &)> write;
};

}  // namespace

class RefusedDocument : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_P(RefusedDocument, OneRefusedAllocationLeavesNoPageDrawnWrong)
{
    const QString qpath = path("f.pdf");
    GetParam().write(qpath);
    const std::string file = qpath.toStdString();
    const std::vector<QImage> clean = cleanPictures(file);
    ASSERT_EQ(clean.size(), size_t(kPages));
    for (const QImage &p : clean)
        ASSERT_FALSE(p.isNull());
    ASSERT_NE(clean[0], clean[1]);

    int refusedRuns = 0;
    int64_t n = 1;
    for (; n < 200000; ++n) {
        RenderDocumentCache cache;  // one thread's cache: its documents outlive the refusal
        bool refused = false;
        {
            const OneFailingAllocation failing(n);
            try {
                const pdflib::Document &doc = cache.document(qpath, {});
                (void)doc.renderRegion(0, letterPage());
                (void)doc.textRecords(0);
            } catch (const std::exception &) {
                // the work may fail, or pass over the refusal and go on
            }
            refused = pdflib::libraryAllocationsRefused() > 0;
        }
        if (!refused)
            break;  // the work needs fewer allocations than n
        ++refusedRuns;
        for (int i = 0; i < kPages; ++i) {
            QImage again;
            try {
                again = cache.document(qpath, {}).renderRegion(i, letterPage());
            } catch (const std::exception &e) {
                ADD_FAILURE() << "allocation " << n << " refused: page " << i + 1 << " fails later: " << e.what();
                continue;
            }
            EXPECT_EQ(again, clean[size_t(i)]) << "allocation " << n << " refused: page " << i + 1
                                               << " is drawn otherwise later";
        }
        if (::testing::Test::HasFailure())
            break;  // one run tells; the rest would say the same
    }
    EXPECT_LT(n, 200000) << "the work never ended without a refused allocation";
    EXPECT_GT(refusedRuns, 20);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedDocument,
                         ::testing::Values(Case{"TypeThreeFont", writeTypeThreePages},
                                           Case{"LazyRepair", writeLazyRepairPages}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
