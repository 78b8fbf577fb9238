/*
 * Renders single pages through the page worker and checks the picture, outlines, log lines and
 * failure records that come back. Most tests build a job on the fixture and pass it straight to
 * doRenderPic on the test's own thread; two others give the worker a pool and a sink and go
 * through Run. A job is a snapshot taken when it is made, so settings must be in place before
 * that, and changes to the document or worker afterwards must not show in the result. Two tests go
 * below the worker and draw with renderRegionInto into memory they supply, to check clearing and
 * placement pixel by pixel.
 */
#include "ProcessBudgetOf.h"
#include "RenderTestSupport.h"

#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/PagePictureMemory.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/rawbitmap/BlockCache.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Only the first document's turn and scale are set here; a test that renders as the second
// document has to set that side itself.
clsPDFRasterParams paramsAt(double factor, qint64 rotation1, double scale1 = 1.0)
{
    clsPDFRasterParams p;
    p.setRasterizeFactor(factor);
    p.setPDF1RotAngle(rotation1);
    p.setPDF1Scale(scale1);
    return p;
}

}  // namespace

// The fixture lets one document stand on both sides of the comparison, so the type code alone
// decides which side's scale and turn a job takes.
class PageWorker : public RenderFixture {
protected:
    // Holds plain pointers to the documents, so the shared pointer in the test has to stay alive
    // while jobs are being made.
    FakePages pages;

    // A job as the coordinator makes it: the raster rectangle set as the custom box.
    clsPageRenderJob job(const std::shared_ptr<clsDynaPDFMBS> &pdf, const PdfRect &raster,
                         const clsPDFRasterParams &params, qint64 type = 1, qint64 generation = 7)
    {
        pages.pdf1 = pdf.get();
        pages.pdf2 = pdf.get();
        pdf->setCustomRenderingBox(raster);
        clsPDFRasterThread worker(QStringLiteral("job"));
        worker.setProps(type, pdf, 1, params, raster);
        worker.setGeneration(generation);
        worker.setPageSource(&pages);
        // The worker ends with this function while the job lives on, in one test inside a vector,
        // so the job has to carry what the render needs by itself.
        return worker.makeJob();
    }
};

TEST_F(PageWorker, SquareLandsWhereTheOverhangAndTheTurnPutIt)
{
    LogCapture log;
    const auto pdf = openPage(squareFile());
    // 10 points past the left edge, 10 above the top, 15 past the right; f = 2.
    const PdfRect raster(-10, 210, 215, 0);
    // The expected values follow from the unturned case: the raster is 225 x 210 points, so 450 x
    // 420 pixels. The square spans 50 to 100 points both ways, so its left edge lies at (50 + 10)
    // * 2 = 120 and its top at (210 - 100) * 2 = 220. A clockwise quarter turn sends pixel (x, y)
    // to (419 - y, x), which puts rows 220 to 319 at columns 100 to 199.
    const struct {
        qint64 rotation;
        QSize target;
        QRect square;
        std::vector<QRect> white;  // strips outside the page
    } cases[] = {
        {0, QSize(450, 420), QRect(QPoint(120, 220), QPoint(219, 319)),
         {QRect(0, 0, 20, 420), QRect(0, 0, 450, 20), QRect(420, 0, 30, 420)}},
        {90, QSize(420, 450), QRect(QPoint(100, 120), QPoint(199, 219)),
         {QRect(0, 0, 420, 20), QRect(400, 0, 20, 450), QRect(0, 420, 420, 30)}},
        {180, QSize(450, 420), QRect(QPoint(230, 100), QPoint(329, 199)),
         {QRect(0, 0, 30, 420), QRect(430, 0, 20, 420), QRect(0, 400, 450, 20)}},
        {270, QSize(420, 450), QRect(QPoint(220, 230), QPoint(319, 329)),
         {QRect(0, 0, 20, 450), QRect(0, 0, 420, 30), QRect(0, 430, 420, 20)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(job(pdf, raster, paramsAt(2, c.rotation)));
        ASSERT_FALSE(r.mFailed);
        ASSERT_EQ(r.mPic.size(), c.target);
        // The bounds are inclusive at both ends, so 50 points at 2 pixels a point give 120 to 219,
        // not 220.
        EXPECT_EQ(darkBounds(r.mPic), c.square);
        // The strips turn with the page: the 20 pixels left of it at 0 degrees are at the top at
        // 90, on the right at 180 and at the bottom at 270.
        for (const QRect &strip : c.white)
            EXPECT_TRUE(allWhite(r.mPic, strip)) << strip.x() << "," << strip.y() << " " << strip.width() << "x"
                                                 << strip.height();
        EXPECT_EQ(r.mType, 1);
        EXPECT_EQ(r.mID, "job");
        EXPECT_EQ(r.mGeneration, 7);
        // How long the drawing took, in microseconds: a square drawn within moments may read
        // as no time on a coarse clock, never as less, nor as minutes.
        EXPECT_GE(r.mElapsedTime, 0);
        EXPECT_LT(r.mElapsedTime, 60e6);
        ASSERT_TRUE(r.mPDFBoxes);
        // The parameters take degrees but the outlines report radians, hence the factor of pi /
        // 180.
        EXPECT_DOUBLE_EQ(r.mPDFBoxes->Rotation(), c.rotation * 0.01745329251994);
    }
    // Offsets go to the log, both per render.
    EXPECT_EQ(log.startingWith("Property     dX's value = ").size(), 4);
    // One line for each of the four turns; a second render inside doRenderPic would double the
    // count.
    EXPECT_EQ(log.startingWith("Property     dY's value = ").size(), 4);
    EXPECT_TRUE(log.startingWith("Property     dX's value = ").contains("Property     dX's value = 20"));
}

TEST_F(PageWorker, CentreScaleAndTypeSelection)
{
    const auto pdf = openPage(squareFile());
    clsPDFRasterParams params = paramsAt(2, 0, 0.5);
    // The second side gets a different scale and turn, so taking the wrong side's values shows in
    // the picture size.
    params.setPDF2Scale(1.5);
    params.setPDF2RotAngle(90);
    // 100 points wide and 150 high, with its corner 20 points in from the page's left and 20 below
    // its top. At one pixel a point that gives the centre of -20, -20 expected below.
    const PdfRect box(20, 180, 120, 30);
    // Scale 0.5 at f = 2: one point is one pixel; the outlines carry the scale only.
    clsRasterizationResult r = clsPDFRasterThread::doRenderPic(job(pdf, box, params, 101));
    ASSERT_FALSE(r.mFailed);
    EXPECT_EQ(r.mPic.size(), QSize(100, 150));
    EXPECT_DOUBLE_EQ(r.mPDFBoxes->Scale(), 0.5);
    EXPECT_DOUBLE_EQ(r.mVectorCenterX, -20);
    EXPECT_DOUBLE_EQ(r.mVectorCenterY, -20);
    // 102 takes the second document's scale and turn.
    r = clsPDFRasterThread::doRenderPic(job(pdf, box, params, 102));
    // 1.5 * 2 is 3 pixels a point, so 300 x 450, and the quarter turn swaps the sides.
    EXPECT_EQ(r.mPic.size(), QSize(450, 300));
    EXPECT_DOUBLE_EQ(r.mPDFBoxes->Scale(), 1.5);
    // A code outside the table renders at scale 1 without a turn.
    r = clsPDFRasterThread::doRenderPic(job(pdf, box, params, 3));
    // At scale 1 and factor 2 the box is 200 x 300; either side's settings would have given
    // another size.
    EXPECT_EQ(r.mPic.size(), QSize(200, 300));
    // Colour management does not change this worker's picture.
    clsPDFRasterParams unmanaged = params;
    unmanaged.setDoColorManage(false);
    EXPECT_EQ(clsPDFRasterThread::doRenderPic(job(pdf, box, unmanaged, 3)).mPic, r.mPic);
}

TEST_F(PageWorker, ZeroWidthClipGivesNoPictureAndOneLogLine)
{
    const auto pdf = openPage(squareFile());
    // The raster starts at x = 200, exactly where the page ends, so the part shared with the page
    // has no width although the raster itself is 60 points wide.
    const clsPageRenderJob j = job(pdf, PdfRect(200, 200, 260, 0), paramsAt(2, 0));  // touches the right edge
    // Capturing starts after the job is made, so the single line counted below comes from the
    // render.
    LogCapture log;
    const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(j);
    EXPECT_TRUE(r.mFailed);
    EXPECT_TRUE(r.mPic.isNull());
    EXPECT_EQ(r.mType, 1);
    EXPECT_EQ(r.mGeneration, 7);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith("clsPDFRasterThread.doRenderPic - ")) << log.lines().front().toStdString();
}

TEST_F(PageWorker, BadInputEndsInAFailureRecordAndALogLine)
{
    const auto pdf = openPage(squareFile());
    struct Case {
        const char *name;
        clsPageRenderJob job;
    };
    std::vector<Case> cases;
    // Factor 100 times scale 100 is 10,000 pixels a point, so 200 points would need 2,000,000
    // pixels a side. The size has to be refused before memory is asked for.
    cases.push_back({"above 400 megapixels", job(pdf, PdfRect(0, 200, 200, 0), paramsAt(100, 0, 100))});
    cases.push_back({"factor not a number", job(pdf, PdfRect(0, 200, 200, 0), paramsAt(std::nan(""), 0))});
    cases.push_back({"negative scale", job(pdf, PdfRect(0, 200, 200, 0), paramsAt(2, 0, -1))});
    cases.push_back({"no quarter turn", job(pdf, PdfRect(0, 200, 200, 0), paramsAt(2, 45))});
    clsPageRenderJob missingFile = job(pdf, PdfRect(0, 200, 200, 0), paramsAt(2, 0));
    // The path is changed in the finished job, because the document itself can only be opened from
    // a file that exists.
    missingFile.sourcePath = path("gone.pdf");
    cases.push_back({"file gone", missingFile});
    clsPageRenderJob noPage = missingFile;
    // The path is put back to the real file, so only the page number is wrong in this case.
    noPage.sourcePath = pdf->importFilePath();
    noPage.sourcePage = 2;
    cases.push_back({"page not in the file", noPage});
    // The flag matters while the job is made, not when it is drawn: it is true again before the
    // loop below runs, yet this job still has to fail.
    pages.valid = false;  // the coordinator holds only one document: no outlines
    cases.push_back({"no outlines", job(pdf, PdfRect(0, 200, 200, 0), paramsAt(2, 0))});
    pages.valid = true;
    // A new document without any page added; making the job must still work, and the failure comes
    // from the render.
    auto empty = std::make_shared<clsDynaPDFMBS>(4);
    empty->CreateNewPDF();
    cases.push_back({"no page 1", job(empty, PdfRect(0, 200, 200, 0), paramsAt(2, 0))});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so one line is expected per failure and not a running
        // total.
        LogCapture log;
        const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(c.job);
        EXPECT_TRUE(r.mFailed);
        EXPECT_TRUE(r.mPic.isNull());
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().front().startsWith("clsPDFRasterThread.doRenderPic - "));
    }
}

TEST_F(PageWorker, RunsOnRenderThreadsFromASnapshot)
{
    const auto pdf = openPage(squareFile());
    pages.pdf1 = pages.pdf2 = pdf.get();
    clsRenderWorkerPool pool(2);
    // The pool has two threads, so both results may arrive at the same moment, and the vector
    // needs a lock.
    std::mutex lock;
    std::vector<clsRasterizationResult> results;
    auto sink = [&](const clsRasterizationResult &r) {
        std::lock_guard<std::mutex> l(lock);
        results.push_back(r);
    };
    clsPDFRasterParams params = paramsAt(1, 0);
    const PdfRect raster(0, 200, 100, 0);
    pdf->setCustomRenderingBox(raster);
    // The braces matter: with round brackets this line would declare a function instead of a
    // worker.
    clsPDFRasterThread worker{QString()};
    worker.setPool(&pool);
    worker.setPageSource(&pages);
    worker.setResultSink(sink);
    worker.setProps(101, pdf, 1, params, raster);
    worker.setGeneration(3);
    // Queues the job and does not wait for it; the changes that follow may happen before, during
    // or after the drawing.
    worker.Run();
    // What the main thread changes afterwards reaches neither the running job nor its result.
    params.setRasterizeFactor(4);
    pdf->setCustomRenderingBox(PdfRect(0, 200, 200, 0));
    worker.setGeneration(4);
    worker.setProps(101, pdf, 1, params, PdfRect(0, 200, 200, 0));
    worker.Run();  // the same worker at once with new inputs
    // Past this point no job is running, so the results are read without the lock.
    ASSERT_TRUE(pool.waitIdle(120000));
    ASSERT_EQ(results.size(), 2u);
    // Two threads may finish in either order; the generation tells which result belongs to which
    // run.
    std::sort(results.begin(), results.end(), [](auto &a, auto &b) { return a.mGeneration < b.mGeneration; });
    EXPECT_EQ(results[0].mGeneration, 3);
    // Factor 1 on 100 x 200 points. Had the first job read the worker's later inputs, it would be
    // 800 x 800 like the second.
    EXPECT_EQ(results[0].mPic.size(), QSize(100, 200));
    EXPECT_EQ(results[1].mGeneration, 4);
    EXPECT_EQ(results[1].mPic.size(), QSize(800, 800));
    EXPECT_FALSE(results[0].mFailed || results[1].mFailed);
    // Different outline groups: a consumer changing one does not change the other.
    EXPECT_NE(results[0].mPDFBoxes, results[1].mPDFBoxes);
}

TEST_F(PageWorker, LayerVisibilitiesTravelWithTheJobAndFilesAreKeptOpen)
{
    PdfFixture::Pdf file;
    file.layers.push_back({"Art", true});
    PdfFixture::Page p;
    p.media = PdfRect(0, 200, 200, 0);
    p.rects.push_back(PdfFixture::Rect(PdfRect(50, 100, 100, 50), 0x000000, "Art"));
    file.pages.push_back(p);
    PdfFixture::writeFixture(path("layers.pdf"), file);
    const auto pdf = openPage(path("layers.pdf"));
    ASSERT_EQ(pdf->GetOCGCount(), 1);

    // The cache belongs to the thread, and doRenderPic is called directly here, so this is the one
    // it uses.
    RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
    cache.clear();
    // The opens are compared with this starting value, so what earlier tests opened on this thread
    // does not count.
    const uint64_t opened = cache.opens();
    const PdfRect box(0, 200, 200, 0);
    pdf->setLayerVisibility(0, false);
    // The only rectangle lies in the hidden layer, so no dark pixel may be left and the bounds are
    // null.
    EXPECT_TRUE(darkBounds(clsPDFRasterThread::doRenderPic(job(pdf, box, paramsAt(1, 0))).mPic).isNull());
    pdf->setLayerVisibility(0, true);
    EXPECT_FALSE(darkBounds(clsPDFRasterThread::doRenderPic(job(pdf, box, paramsAt(1, 0))).mPic).isNull());
    // Two renders, one open: a layer switched on or off must not cost opening the file again.
    EXPECT_EQ(cache.opens(), opened + 1);

    // A file changed on disk is opened again.
    p.rects.push_back(PdfFixture::Rect(PdfRect(150, 190, 190, 150)));
    file.pages = {p};
    PdfFixture::writeFixture(path("layers.pdf"), file);
    const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(job(pdf, box, paramsAt(1, 0)));
    // The bounds join both rectangles: the old one covers x 50 to 99 and y 100 to 149, the new one
    // x 150 to 189 and y 10 to 49. The old content would give only the first.
    EXPECT_EQ(darkBounds(r.mPic), QRect(QPoint(50, 10), QPoint(189, 149)));
    EXPECT_EQ(cache.opens(), opened + 2);
}

// The all-pages check gives its pictures back white: the next page drawn on such
// memory is not cleared first, and has the pixels of one drawn on fresh memory.
TEST_F(PageWorker, APageDrawnOnMemoryGivenBackWhiteIsNotClearedAndHasTheSamePixels)
{
    const QString file = squareFile("white.pdf", 0);
    const pdflib::Document doc = pdflib::Document::open(file.toStdString());
    pdflib::RenderRequest req;
    req.clip = PdfRect(0, 200, 200, 0);
    req.scale = 2;
    // The picture to compare with, 400 x 400 pixels or 640,000 bytes, drawn by the library into an
    // image of its own.
    const QImage reference = doc.renderRegion(0, req);
    const size_t bytes = size_t(reference.width()) * size_t(reference.height()) * 4;
    ASSERT_GE(bytes, qv::blockcache::kMinBlockBytes);
    // The second value is a deliberate untruth: white memory looks the same whether it was cleared
    // or not, while grey that survives proves that the clearing was skipped.
    for (const uchar said : {uchar(0xFF), uchar(0x40)}) {  // white, and grey said to be white
        const uchar *block = nullptr;
        {
            QImage spent = modPagePictureMemory::newPicture(reference.width(), reference.height());
            ASSERT_FALSE(spent.isNull());
            std::memset(spent.bits(), said, bytes);
            block = spent.constBits();
            // Has to come after the fill and while the picture is still alive, because the block
            // goes back at the end of this scope and carries the note with it.
            qv::blockcache::noteWhite(block, bytes);
        }
        bool white = false;
        QImage next = modPagePictureMemory::newPicture(reference.width(), reference.height(), &white);
        // Without the very same block the checks below would say nothing about memory given back.
        ASSERT_EQ(next.constBits(), block);
        ASSERT_TRUE(white);
        // The last value passes the note on to the renderer; it is what lets the drawing skip the
        // clearing.
        pdflib::PixelTarget px{next.bits(), next.width(), next.height(), next.bytesPerLine(), white};
        pdflib::renderRegionInto(doc, 0, req, px, 0, 0);
        if (said == 0xFF) {
            EXPECT_EQ(next, reference);
        } else {
            // The corner lies outside the black square, so it shows the background. The mask drops
            // the top byte, which holds no colour in this format.
            EXPECT_EQ(next.pixel(0, 0) & 0xFFFFFFu, 0x404040u);  // left as it was said to be
        }
    }
}

TEST_F(PageWorker, RenderIntoPlacesTheSamePixelsAndCutsAtTheEdges)
{
    const QString file = squareFile("into.pdf", 90);  // the page's own /Rotate must not count
    const pdflib::Document doc = pdflib::Document::open(file.toStdString());
    for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        pdflib::RenderRequest req;
        req.clip = PdfRect(20, 180, 140, 40);
        req.rotation = rotation;
        req.scale = 1.5;
        const QImage reference = doc.renderRegion(0, req);
        // Too small on purpose: the region is 180 x 210 pixels, or 210 x 180 turned, and from (30,
        // 40) only 120 x 120 remain, so right and bottom are cut at each turn.
        QImage target(150, 160, QImage::Format_RGB32);
        // Red occurs neither in the page nor in its background, so a pixel written outside the
        // region, or one left undrawn inside it, is noticed.
        target.fill(qRgb(255, 0, 0));
        pdflib::PixelTarget px{target.bits(), target.width(), target.height(), target.bytesPerLine()};
        pdflib::renderRegionInto(doc, 0, req, px, 30, 40);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const bool inside = x >= 30 && y >= 40 && x - 30 < reference.width() && y - 40 < reference.height();
                const QRgb want = inside ? reference.pixel(x - 30, y - 40) : qRgb(255, 0, 0);
                ASSERT_EQ(target.pixel(x, y), want) << x << "," << y;
            }
    }
}

TEST_F(PageWorker, AJobTheStoppedPoolRefusesStillHandsBackAFailure)
{
    const auto pdf = openPage(squareFile());
    pages.pdf1 = pages.pdf2 = pdf.get();
    clsRenderWorkerPool pool(1);
    // Stopped before the job is handed over, so Run itself meets the refusal.
    pool.shutdown();
    std::vector<clsRasterizationResult> results;
    const PdfRect raster(0, 200, 200, 0);
    pdf->setCustomRenderingBox(raster);
    clsPDFRasterThread worker(QStringLiteral("7"));
    worker.setPool(&pool);
    worker.setPageSource(&pages);
    worker.setResultSink([&](const clsRasterizationResult &r) { results.push_back(r); });
    worker.setProps(101, pdf, 1, paramsAt(1, 0), raster);
    worker.setGeneration(9);
    LogCapture log;
    worker.Run();
    // Read straight after Run with no wait: the failure has to reach the sink before Run returns,
    // as no pool thread is left to deliver it.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].mFailed);
    EXPECT_EQ(results[0].mType, 101);
    EXPECT_EQ(results[0].mID, QStringLiteral("7"));
    EXPECT_EQ(results[0].mGeneration, 9);
    // The line names Run and not doRenderPic, since the job never got as far as drawing.
    EXPECT_EQ(log.startingWith("clsPDFRasterThread.Run - ").size(), 1);
}

TEST_F(PageWorker, AJobOfAnotherVersionOfTheFileFailsInsteadOfMixing)
{
    const QString file = squareFile("versions.pdf");
    const auto pdf = openPage(file);
    const PdfRect box(0, 200, 200, 0);
    clsPageRenderJob opened = job(pdf, box, paramsAt(1, 0));
    // Ties the job to the file as it is now. The render just below succeeds with this stamp, so
    // the later failure can only come from the changed file.
    opened.sourceStamp = FileStamp::of(file);
    ASSERT_TRUE(opened.sourceStamp);
    EXPECT_FALSE(clsPDFRasterThread::doRenderPic(opened).mFailed);

    // The user saves another version under the same name.
    PdfFixture::Page other;
    other.media = PdfRect(0, 400, 300, 0);
    // The new version still has a first page, only of another size, so without the stamp the
    // render could succeed with the wrong content.
    PdfFixture::writeFixture(file, {other, other});
    ASSERT_NE(FileStamp::of(file), opened.sourceStamp);
    LogCapture log;
    const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(opened);
    EXPECT_TRUE(r.mFailed);
    EXPECT_TRUE(r.mPic.isNull());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().endsWith("changed on disk since it was opened")) << log.lines().front().toStdString();
}

TEST_F(PageWorker, APageWhosePairsPicturesPassTheMemoryBudgetFailsWithTheReasonBeforeItIsDrawn)
{
    const auto pdf = openPage(squareFile());
    const PdfRect box(0, 200, 200, 0);
    // 10 pixels a point: 2000 x 2000 pixels, 15.3 MiB a picture.
    const struct {
        int64_t budget;
        qint64 type;
        bool drawn;
    } cases[] = {
        {45 << 20, ResultType::kPDF1Page, false},  // a pair is counted as three pictures: 45.8 MiB
        {45 << 20, ResultType::kPDF2Page, false},
        {46 << 20, ResultType::kPDF1Page, true},
        {61 << 20, ResultType::kCheckPDF1Page, true},
        {45 << 20, ResultType::kCheckPDF2Page, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << c.budget << ", type " << c.type);
        // A picture takes 16,000,000 bytes and three take 48,000,000. 45 MiB is 47,185,920 and
        // falls short, 46 MiB is 48,234,496 and is enough. 61 MiB is 63,963,136, just under four
        // pictures, so drawing there shows that the check's page is not counted as four.
        const ProcessBudgetOf budget(c.budget);
        // Taken before the render, so pictures still alive from elsewhere do not disturb the
        // comparison.
        const size_t alive = modPagePictureMemory::liveBytes();
        LogCapture log;
        const clsRasterizationResult r = clsPDFRasterThread::doRenderPic(job(pdf, box, paramsAt(10, 0), c.type));
        EXPECT_EQ(r.mFailed, !c.drawn);
        if (c.drawn) {
            EXPECT_EQ(r.mPic.size(), QSize(2000, 2000));
            continue;
        }
        EXPECT_TRUE(r.mPic.isNull());
        // Nothing was drawn or held for it, and the viewer's status line and the check
        // give the reason.
        EXPECT_EQ(modPagePictureMemory::liveBytes(), alive);
        EXPECT_TRUE(r.mFailure.contains(QStringLiteral("2000 x 2000 pixels"))) << r.mFailure.toStdString();
        // The shift turns the bytes back into the whole number the message shows, 45 for 45 << 20.
        EXPECT_TRUE(r.mFailure.contains(QStringLiteral("memory budget of %1 MB").arg(c.budget >> 20)))
            << r.mFailure.toStdString();
    }
}

// A page the library drew past operators it could not read is handed over as drawn, and
// the log says it is not a clean picture; a sound page's drawing says nothing of the kind.
TEST_F(PageWorker, APageDrawnPastFailedOperatorsIsLoggedAsNotClean)
{
    for (const bool flawed : {false, true}) {
        PdfFixture::Page p;
        p.media = PdfRect(0, 200, 200, 0);
        p.rects.push_back(PdfFixture::Rect(PdfRect(50, 150, 150, 50)));
        // The two stray closing signs are the errors counted below; the colour and the small
        // rectangle after them are valid, so the drawing has something to go on with.
        if (flawed)
            p.extraContent = "] ) 0 0 1 rg 10 10 20 20 re f";
        const QString file = dir.filePath(flawed ? QStringLiteral("flawed.pdf") : QStringLiteral("sound.pdf"));
        PdfFixture::writeFixture(file, {p});
        const auto pdf = openPage(file);
        LogCapture log;
        const clsRasterizationResult r =
            clsPDFRasterThread::doRenderPic(job(pdf, PdfRect(0, 200, 200, 0), paramsAt(1, 0)));
        // Holds for both files: errors in the content are reported in the log only and do not turn
        // the result into a failure.
        EXPECT_FALSE(r.mFailed);
        EXPECT_FALSE(r.mPic.isNull());
        const QStringList notClean = log.lines().filter(QStringLiteral("not a clean picture"));
        if (!flawed) {
            EXPECT_TRUE(notClean.isEmpty()) << notClean.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(notClean.size(), 1);
        EXPECT_TRUE(notClean.front().startsWith("clsPDFRasterThread.doRenderPic - page 1 of "))
            << notClean.front().toStdString();
        EXPECT_TRUE(notClean.front().contains("2 errors in its content passed over")) << notClean.front().toStdString();
    }
}
