// What a file of many layers costs the main thread: its layers are copied into the
// working document on the thread that opens it, and a page turn reads and sets the
// working documents' visibilities in as many library calls whatever their number. And
// what a page of many fonts costs it: the working pages take the pages' frames and
// annotations, never what they draw with, which the render threads read from the file.
#include "CoordinatorTestSupport.h"
#include "EventLoopWait.h"
#include "MainThreadReadWatch.h"
#include "ProcessBudgetOf.h"

#include "fixtures/MainThreadFixtures.h"
#include "fixtures/ManyLayersFixture.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/document/PdfDocumentCalls.h"

#include <cstdint>

namespace {

std::vector<PdfFixture::Page> squarePage()
{
    PdfFixture::Page page;
    page.rects.push_back({PdfRect(100, 400, 200, 300), 0x2040C0});
    return {page};
}

}  // namespace

// A file read on an opening thread comes with its layers in its working document: the
// main thread, which installs it and imports its first page, copies none of them.
TEST_F(CoordinatorTest, AFilesLayersAreCopiedOnTheThreadThatOpensIt)
{
    constexpr int kLayers = 30000;
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(PdfFixture::writeManyLayers(a, kLayers));
    const QString b = write(QStringLiteral("b.pdf"), squarePage());
    coordinator->setPDF2(b);

    const support::MainThreadReadWatch reads;
    {
        // Only while asked for: the page is drawn within the program's own budget.
        const ProcessBudgetOf tiny(16 * 1024);
        ASSERT_TRUE(support::ownRead([&] { return pdflib::Document::mayTakeLong(a.toStdString()); }));
        coordinator->setPDF1(a);
    }
    ASSERT_TRUE(coordinator->isOpening(1));
    ASSERT_TRUE(testsupport::waitIdlyForWork(
        [&] { return coordinator->getPDFsValid() && !coordinator->isOpening() && coordinator->getPDF1PageObject(); },
        kQuietMs));
    // The install and the first pair's import copy none of the file's layers here, not
    // even inside the import the main thread may make.
    EXPECT_EQ(reads.outside(), 0) << reads.what();
    EXPECT_EQ(reads.containing("graftLayers"), 0) << reads.what();
    EXPECT_EQ(coordinator->getPDF1()->GetOCGCount(), kLayers);
    EXPECT_EQ(coordinator->getPDF1()->getLayerName(kLayers - 1), QStringLiteral("Layer %1").arg(kLayers));
    ASSERT_TRUE(waitForDifference());
    settle();
}

// The first import from a file is the one that would copy the page's resources (pages
// imported later from it share what came along): it is the one watched. The import reads
// nothing of the file on the main thread, as many fonts as the page has: each counts its
// own call alone.
TEST_F(CoordinatorTest, APageOfThousandsOfFontsIsShownReadingNothingOfItOnTheMainThread)
{
    const QString b = write(QStringLiteral("b.pdf"), squarePage());
    for (const int fonts : {1, 3000}) {
        SCOPED_TRACE(fonts);
        const QString a = dir.filePath(QStringLiteral("fonts%1.pdf").arg(fonts));
        ASSERT_TRUE(PdfFixture::writeType3FontsPage(a, fonts));
        const support::MainThreadReadWatch watch;
        loadPair(a, b);
        EXPECT_EQ(watch.outside(), 0) << watch.what();
        const int64_t calls = watch.containing("importPage in importPage");
        EXPECT_GT(calls, 0);
        EXPECT_EQ(watch.containing(" in importPage"), calls) << watch.what();
        ASSERT_TRUE(coordinator->getPDF1PageObject());
        // The pair is drawn and compared all the same, its fonts read from the file.
        EXPECT_GT(coordinator->getNumDiffPixels(), 0);
    }
}

// A page turn asks the library the same number of times at 2 layers as at 2,000: every
// render job carries all the visibilities, read in one call.
TEST_F(CoordinatorTest, APageTurnMakesAsManyLibraryCallsWhateverTheLayers)
{
    const QString b = write(QStringLiteral("b.pdf"), squarePage());
    std::vector<int64_t> calls;
    for (const int layers : {2, 2000}) {
        SCOPED_TRACE(layers);
        const QString a = dir.filePath(QStringLiteral("a%1.pdf").arg(layers));
        ASSERT_TRUE(PdfFixture::writeManyLayers(a, layers));
        loadPair(a, b);
        ASSERT_EQ(coordinator->getPDF1()->GetOCGCount(), layers);
        const int64_t before = pdflib::detail::documentCallsOnThisThread();
        coordinator->setPage(1);
        calls.push_back(pdflib::detail::documentCallsOnThisThread() - before);
        ASSERT_TRUE(waitForDifference());
        settle();
    }
    RecordProperty("calls", int(calls[1]));
    EXPECT_EQ(calls[1], calls[0]);
}

// The check's working documents, opened on the main thread as it starts, read nothing of
// their files and copy no layer: they share the shown versions' reads, and their jobs
// carry the shown documents' visibilities, so a layer hidden in PDF 1 is hidden in the
// check too.
TEST_F(CoordinatorTest, ACheckCarriesTheShownVisibilitiesAndCopiesNoLayers)
{
    PdfFixture::Pdf layered;
    layered.layers = {{"Plate", true}};
    PdfFixture::Page page;
    page.rects.push_back({PdfRect(100, 400, 200, 300), 0x2040C0, "Plate"});
    layered.pages = {page};
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    PdfFixture::writeFixture(a, layered);
    PdfFixture::writeFixture(b, layered);
    loadPair(a, b);
    coordinator->setLayerVisibility({false}, {});
    ASSERT_TRUE(waitForDifference());
    observer.reset();
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    ASSERT_EQ(observer.progress.size(), 1u);
    EXPECT_GT(observer.progress[0].count, 0) << "the check drew the layer hidden in PDF 1";
    settle();

    constexpr int kLayers = 30000;
    const QString many = dir.filePath(QStringLiteral("many.pdf"));
    ASSERT_TRUE(PdfFixture::writeManyLayers(many, kLayers));
    loadPair(many, many);
    ASSERT_EQ(coordinator->getPDF1()->GetOCGCount(), kLayers);
    observer.reset();
    const support::MainThreadReadWatch reads;
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(testsupport::waitIdlyForWork([&] { return observer.count("autoCheckComplete") == 1; }, kQuietMs));
    // The check's open on this thread shares the read of the version on display: it reads
    // neither the file nor its layer list, and copies no layer.
    EXPECT_EQ(reads.outside(), 0) << reads.what();
    EXPECT_EQ(reads.containing("graftLayers"), 0) << reads.what();
    EXPECT_EQ(reads.containing("fread"), 0) << reads.what();
    settle();
}
