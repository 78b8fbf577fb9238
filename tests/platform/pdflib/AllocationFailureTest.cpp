// The library's allocator refuses its n-th allocation and every one after it, for many
// n over the open, the drawing and the text read of a few files, sound and damaged:
// each run either succeeds or fails with a PdfError, and the context stays sound for
// the work that follows. Run under AddressSanitizer, a path that frees twice, uses
// memory freed or leaves the library's error stack unbalanced shows here.
#include "PdfTestUtil.h"

#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/LyingSizeFixture.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/context/PdfAllocationFailure.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"


#include <functional>

using namespace PdfFixture;
using pdflib::Document;

namespace {

// The allocator lets everything through again however the run ends.
class FailingAllocations {
public:
    explicit FailingAllocations(int64_t n) { pdflib::failLibraryAllocationsFrom(n); }
    ~FailingAllocations() { pdflib::failLibraryAllocationsFrom(0); }
    FailingAllocations(const FailingAllocations &) = delete;
    FailingAllocations &operator=(const FailingAllocations &) = delete;
};

struct Outcome {
    int pages = 0;
    QImage first;
    size_t textRecords = 0;
};

// What the program does with a file: open it, draw and read its first pages.
Outcome work(const std::string &path)
{
    Outcome out;
    const Document doc = Document::open(path);
    out.pages = doc.pageCount();
    for (int i = 0; i < std::min(out.pages, 2); ++i) {
        if (!doc.pageReadable(i))
            continue;
        pdflib::RenderRequest r;
        r.clip = doc.pageBoxes(i).BBox(kBoxMedia).value_or(PdfRect(0, 792, 612, 0));
        r.scale = 0.25;
        try {  // a page that fails alone (its picture too large) leaves the others
            const QImage img = doc.renderRegion(i, r);
            if (i == 0)
                out.first = img;
        } catch (const pdflib::PdfError &) {
        }
        try {
            out.textRecords += doc.textRecords(i).size();
        } catch (const pdflib::PdfError &) {
        }
    }
    return out;
}

struct Case {
    const char *name;
    std::function<void(const QString &)> write;
};

}  // namespace


const Case kCases[] = {
    {"TextAndPictures", [](const QString &p) {
         Page page;
         page.rects.push_back(Rect(PdfRect(100, 200, 200, 100), 0x0000FF));
         page.texts.push_back(Text("Helvetica", 14, 72, 700, "The quick brown fox"));
         page.texts.push_back(Text("Times-Roman", 9, 72, 650, "jumps over the lazy dog"));
         writeFixture(p, std::vector<Page>{page, page});
     }},
    {"PageTreeThatLoops", [](const QString &p) { writeLoopingPageTree(p); }},
    {"PageTreeNestedDeep", [](const QString &p) { writeNestedPageTree(p, 150); }},
    {"CrossReferenceThatLiesAboutItsSize", [](const QString &p) { writeLyingSize(p, 200000); }},
    {"PictureThatClaimsGigabytes", [](const QString &p) { writeOverclaimingPicture(p); }},
};

class AllocationFailure : public FixtureDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AllocationFailure, EveryFailingAllocationFailsTheWorkCleanly)
{
    const std::string file = path("f.pdf").toStdString();
    GetParam().write(QString::fromStdString(file));
    const Outcome expected = work(file);
    ASSERT_GT(expected.pages, 0);
    // Every allocation of the open, then ever further apart: the failures of the
    // drawing lie thousands of allocations in.
    int64_t n = 1;
    for (; n < 2000000; n += 1 + n / 24) {
        bool refused = false;
        try {
            const FailingAllocations failing(n);
            (void)work(file);
            refused = pdflib::libraryAllocationsRefused() > 0;
        } catch (const pdflib::PdfError &) {
            refused = true;
        }
        if (!refused)
            break;  // the work needs fewer allocations than n
    }
    EXPECT_LT(n, 2000000) << "the work never ended without a refused allocation";
    // The context is sound for what follows: the same file reads as it did.
    const Outcome after = work(file);
    EXPECT_EQ(after.pages, expected.pages);
    EXPECT_EQ(after.first, expected.first);
    EXPECT_EQ(after.textRecords, expected.textRecords);
}

INSTANTIATE_TEST_SUITE_P(Files, AllocationFailure, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
