// The pickers' renderers: a page the comparison shows, drawn on the render pool from
// what its document holds, and handed back through the sink.
#include "RenderTestSupport.h"

#include "pdf/rendering/clsPDFRasterObj_PIC.h"
#include "pdf/rendering/clsPDFRasterObj_RawBM.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <mutex>

namespace {

clsPDFRasterParams params(double factor, qint64 rotation = 0)
{
    clsPDFRasterParams p;
    p.setRasterizeFactor(factor);
    p.setPDF1RotAngle(rotation);
    p.setDoColorManage(false);
    return p;
}

}  // namespace

class PickerRenderers : public RenderFixture {
protected:
    FakePages pages;
    clsRenderWorkerPool pool{2};

    template <class R>
    void prepare(R &renderer, const std::shared_ptr<clsDynaPDFMBS> &pdf, const clsPDFRasterParams &p,
                 qint64 type = 11)
    {
        pages.pdf1 = pages.pdf2 = pdf.get();
        renderer.setPageSource(&pages);
        renderer.setPool(&pool);
        renderer.setResultSink([this](const clsRasterizationResult &r) {
            const std::lock_guard<std::mutex> l(mLock);
            mResults.push_back(r);
        });
        renderer.setProps(type, pdf, 1, p);
    }
    // The results handed back so far.
    std::vector<clsRasterizationResult> results()
    {
        const std::lock_guard<std::mutex> l(mLock);
        return mResults;
    }
    // The one result of a renderer's run, once the pool has drawn it.
    clsRasterizationResult drawn()
    {
        EXPECT_TRUE(pool.waitIdle(60000));
        const std::lock_guard<std::mutex> l(mLock);
        EXPECT_EQ(mResults.size(), 1u);
        clsRasterizationResult r = mResults.empty() ? clsRasterizationResult() : mResults.back();
        mResults.clear();
        return r;
    }

private:
    std::mutex mLock;
    std::vector<clsRasterizationResult> mResults;
};

TEST_F(PickerRenderers, PictureHoldsTheWholeRegionWithThePageWhereItLies)
{
    const auto pdf = openPage(squareFile());
    clsPDFRasterObj_PIC r(QStringLiteral("PickingPointsPDF1"));
    prepare(r, pdf, params(2));
    r.setRegion(PdfRect(-10, 200, 150, 0));  // 10 points past the left edge
    r.setGeneration(7);
    r.run();
    const clsRasterizationResult res = drawn();
    EXPECT_FALSE(res.mFailed) << res.mFailure.toStdString();
    EXPECT_EQ(res.mType, 11);
    EXPECT_EQ(res.mID, "PickingPointsPDF1");
    EXPECT_EQ(res.mGeneration, 7);
    ASSERT_EQ(res.mPic.size(), QSize(320, 400));
    EXPECT_EQ(darkBounds(res.mPic), QRect(QPoint(120, 200), QPoint(219, 299)));
    EXPECT_TRUE(allWhite(res.mPic, QRect(0, 0, 20, 400)));
    EXPECT_DOUBLE_EQ(res.mVectorCenterX, 10);
    EXPECT_DOUBLE_EQ(res.mVectorCenterY, 0);
    EXPECT_TRUE(res.mPDFBoxes);
    // The shown document is left as it was.
    EXPECT_EQ(pdf->getCustomRenderingRect(1), PdfRect(0, 200, 200, 0));
    EXPECT_EQ(pdf->GetOrientation(), 0);

    // Turned by 90 the overhang moves the page down.
    clsPDFRasterObj_PIC turned(QStringLiteral("PickingPointsPDF1"));
    prepare(turned, pdf, params(2, 90));
    turned.setRegion(PdfRect(-10, 200, 150, 0));
    turned.run();
    const clsRasterizationResult t = drawn();
    ASSERT_EQ(t.mPic.size(), QSize(400, 320));
    EXPECT_TRUE(allWhite(t.mPic, QRect(0, 0, 400, 20)));
    EXPECT_EQ(pdf->GetOrientation(), 0);
}

TEST_F(PickerRenderers, ARegionOffThePageComesBackWhiteAtOnce)
{
    const auto pdf = openPage(squareFile());
    clsPDFRasterObj_PIC r(QStringLiteral("PickingPointsPDF1"));
    prepare(r, pdf, params(1));
    // A region that only touches the page: nothing to draw, handed back before run returns.
    r.setRegion(PdfRect(200, 200, 300, 0));
    r.setGeneration(3);
    r.run();
    const std::vector<clsRasterizationResult> now = results();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_FALSE(now.front().mFailed);
    EXPECT_EQ(now.front().mGeneration, 3);
    ASSERT_EQ(now.front().mPic.size(), QSize(100, 200));
    EXPECT_TRUE(allWhite(now.front().mPic, now.front().mPic.rect()));
    EXPECT_TRUE(now.front().mPDFBoxes);
}

TEST_F(PickerRenderers, FailuresComeBackWithTheirReason)
{
    const auto pdf = openPage(squareFile());
    const struct {
        const char *name;
        bool raw;
        bool document;
        bool outlines;
        double factor;
        const char *says;
    } cases[] = {{"region, no document", false, false, true, 1, "no document"},
                 {"whole, no document", true, false, true, 1, "no document"},
                 {"region, no outlines", false, true, false, 1, "no page-box outlines"},
                 {"whole, too large", true, true, true, 1000, "too large"},
                 {"region, too large", false, true, true, 1000, "too large"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<clsDynaPDFMBS> doc = c.document ? pdf : nullptr;
        if (c.raw) {
            clsPDFRasterObj_RawBM r(QStringLiteral("DefiningMatchRectPDF2"));
            prepare(r, doc, params(c.factor), 12);
            pages.valid = c.outlines;
            EXPECT_NO_THROW(r.run());
        } else {
            clsPDFRasterObj_PIC r(QStringLiteral("DefiningMatchRectPDF2"));
            prepare(r, doc, params(c.factor), 12);
            r.setRegion(PdfRect(0, 200, 200, 0));
            pages.valid = c.outlines;
            EXPECT_NO_THROW(r.run());
        }
        const clsRasterizationResult res = drawn();
        EXPECT_TRUE(res.mFailed);
        EXPECT_EQ(res.mID, "DefiningMatchRectPDF2");
        EXPECT_TRUE(res.mPic.isNull());
        EXPECT_TRUE(res.mFailure.contains(QLatin1String(c.says))) << res.mFailure.toStdString();
        pages.valid = true;
    }
}

TEST_F(PickerRenderers, TheWholePageComesBackTurnedWithItsCentre)
{
    // Not square, so a quarter turn has to swap width and height to pass.
    const auto tall = openPage(tallFile());
    // A crop of the comparison's does not cut the picker's picture: it shows the whole page.
    tall->setCustomRenderingBox(PdfRect(10, 200, 150, 20));
    const struct {
        qint64 rotation;
        QSize size;
        double cx, cy;
    } cases[] = {{0, QSize(200, 300), 0, 0},   {90, QSize(300, 200), 300, 0}, {180, QSize(200, 300), 200, 300},
                 {270, QSize(300, 200), 0, 200},
                 // -90 is the same turn as 270, and the picture is the 270 one, so its
                 // overlays are placed as at 270 (a zero centre would put them beside it).
                 {-90, QSize(300, 200), 0, 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        clsPDFRasterObj_RawBM r(QStringLiteral("DefiningCompareRectPDF1"));
        prepare(r, tall, params(1, c.rotation), 13);
        r.run();
        const clsRasterizationResult res = drawn();
        EXPECT_FALSE(res.mFailed) << res.mFailure.toStdString();
        EXPECT_EQ(res.mID, "DefiningCompareRectPDF1");
        EXPECT_EQ(res.mPic.size(), c.size);
        EXPECT_DOUBLE_EQ(res.mVectorCenterX, c.cx);
        EXPECT_DOUBLE_EQ(res.mVectorCenterY, c.cy);
        EXPECT_TRUE(res.mPDFBoxes);
    }
    // At two pixels a point, with the square where it lies on the page.
    clsPDFRasterObj_RawBM r(QStringLiteral("DefiningMatchRectPDF1"));
    prepare(r, tall, params(2), 11);
    r.run();
    const clsRasterizationResult res = drawn();
    EXPECT_EQ(res.mPic.size(), QSize(400, 600));
    EXPECT_EQ(darkBounds(res.mPic), QRect(QPoint(100, 400), QPoint(199, 499)));
}

// A picker closed while its picture waits for the pool takes its stop into the pool's
// task: no picture is drawn for it, and the pool goes on to other work. The pool's one
// thread is held at the drawing gate by a picture of another picker meanwhile.
TEST_F(PickerRenderers, APickerClosedBeforeItsPictureIsDrawnGetsNone)
{
    const auto pdf = openPage(squareFile());
    clsRenderWorkerPool single(1);
    pdflib::WorkGate draws(pdflib::GatedWork::Draw);
    clsPDFRasterObj_PIC first(QStringLiteral("PickingPointsPDF1"));
    prepare(first, pdf, params(1));
    first.setPool(&single);
    first.setRegion(PdfRect(0, 200, 200, 0));
    first.run();
    ASSERT_TRUE(draws.waitUntilHeld(60000));

    const auto stop = std::make_shared<pdflib::RenderStop>();
    clsPDFRasterObj_PIC closed(QStringLiteral("PickingPointsPDF2"));
    prepare(closed, pdf, params(1));
    closed.setPool(&single);
    closed.setStop(stop);
    closed.setRegion(PdfRect(0, 200, 200, 0));
    closed.run();
    stop->stop();
    draws.open();
    ASSERT_TRUE(single.waitIdle(60000));
    int drawnForTheClosed = 0;
    for (const clsRasterizationResult &r : results())
        drawnForTheClosed += r.mID == QLatin1String("PickingPointsPDF2") && !r.mPic.isNull();
    EXPECT_EQ(drawnForTheClosed, 0) << "a picture was drawn for a closed picker";
}
