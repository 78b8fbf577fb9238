#include "RenderTestSupport.h"

#include "pdf/NilObjectException.h"
#include "pdf/rendering/clsPDFRasterObj_PIC.h"
#include "pdf/rendering/clsPDFRasterObj_RawBM.h"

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
    std::vector<clsRasterizationResult> results;

    template <class R>
    void prepare(R &renderer, const std::shared_ptr<clsDynaPDFMBS> &pdf, const clsPDFRasterParams &p,
                 qint64 type = 11)
    {
        pages.pdf1 = pages.pdf2 = pdf.get();
        renderer.setPageSource(&pages);
        renderer.setResultSink([this](const clsRasterizationResult &r) { results.push_back(r); });
        renderer.setProps(type, pdf, 1, p);
    }
};

TEST_F(PickerRenderers, PictureHoldsTheWholeRegionWithThePageWhereItLies)
{
    const auto pdf = openPage(squareFile());
    pdf->setCustomRenderingBox(PdfRect(-10, 200, 150, 0));  // 10 points past the left edge
    clsPDFRasterObj_PIC r(QStringLiteral("PickingPointsPDF1"));
    prepare(r, pdf, params(2));
    r.run();
    ASSERT_EQ(results.size(), 1u);  // handed over before run returned
    const clsRasterizationResult &res = results.front();
    EXPECT_FALSE(res.mFailed);
    EXPECT_EQ(res.mType, 11);
    EXPECT_EQ(res.mID, "PickingPointsPDF1");
    ASSERT_EQ(res.mPic.size(), QSize(320, 400));
    EXPECT_EQ(darkBounds(res.mPic), QRect(QPoint(120, 200), QPoint(219, 299)));
    EXPECT_TRUE(allWhite(res.mPic, QRect(0, 0, 20, 400)));
    EXPECT_DOUBLE_EQ(res.mVectorCenterX, 10);
    EXPECT_DOUBLE_EQ(res.mVectorCenterY, 0);
    ASSERT_TRUE(res.mPDFBoxes);
    // The crop box and the orientation it set stay on the picker's document.
    EXPECT_EQ(pdf->GetBBox(kBoxCrop), PdfRect(0, 200, 150, 0));

    // Turned by 90 the overhang moves the page down.
    results.clear();
    clsPDFRasterObj_PIC turned(QStringLiteral("PickingPointsPDF1"));
    prepare(turned, pdf, params(2, 90));
    turned.run();
    ASSERT_EQ(results.front().mPic.size(), QSize(400, 320));
    EXPECT_TRUE(allWhite(results.front().mPic, QRect(0, 0, 400, 20)));
    EXPECT_EQ(pdf->GetOrientation(), 90);
}

TEST_F(PickerRenderers, PictureWithNothingToRenderStillHandsBack)
{
    const auto pdf = openPage(squareFile());
    clsPDFRasterObj_PIC r(QStringLiteral("PickingPointsPDF1"));
    prepare(r, pdf, params(1));
    r.run();
    const QImage first = results.back().mPic;
    ASSERT_EQ(first.size(), QSize(200, 200));
    // A region that only touches the page: the renderer's earlier picture comes back.
    pdf->setCustomRenderingBox(PdfRect(200, 200, 300, 0));
    r.run();
    EXPECT_FALSE(results.back().mFailed);
    EXPECT_EQ(results.back().mPic, first);
    // A new renderer has no earlier picture.
    clsPDFRasterObj_PIC fresh(QStringLiteral("PickingPointsPDF1"));
    prepare(fresh, pdf, params(1));
    fresh.run();
    EXPECT_TRUE(results.back().mPic.isNull());
    EXPECT_FALSE(results.back().mFailed);
    // No page 1: no outlines, no centre.
    auto empty = std::make_shared<clsDynaPDFMBS>(4);
    empty->CreateNewPDF();
    clsPDFRasterObj_PIC none(QStringLiteral("PickingPointsPDF2"));
    prepare(none, empty, params(1), 12);
    none.run();
    EXPECT_FALSE(results.back().mPDFBoxes);
    EXPECT_EQ(results.back().mVectorCenterX, 0);
}

TEST_F(PickerRenderers, PictureFailuresReachTheCaller)
{
    clsPDFRasterObj_PIC r(QStringLiteral("PickingPointsPDF1"));
    r.setResultSink([this](const clsRasterizationResult &x) { results.push_back(x); });
    EXPECT_THROW(r.run(), NilObjectException);
    const auto pdf = openPage(squareFile());
    pages.valid = false;  // no outlines
    prepare(r, pdf, params(1));
    pages.valid = false;
    EXPECT_THROW(r.run(), NilObjectException);
    EXPECT_TRUE(results.empty());
    // A size out of range is refused with a log line and a failure record.
    pages.valid = true;
    prepare(r, pdf, params(1000));
    LogCapture log;
    r.run();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().mFailed);
    EXPECT_EQ(log.startingWith("clsPDFRasterObj_PIC.doRenderPic - ").size(), 1);
}

TEST_F(PickerRenderers, PictureColourManagementOnlyWhenAskedAndOnlyOnThePage)
{
    const auto pdf = openPage(squareFile());
    pdf->setCustomRenderingBox(PdfRect(-10, 200, 150, 0));
    clsPDFRasterParams managed = params(1);
    managed.setDoColorManage(true);
    const auto invert = [](QImage &img) { img.invertPixels(); };
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        clsPDFRasterParams p = managed;
        p.setDoColorManage(on);
        clsPDFRasterObj_PIC r(QStringLiteral("PickingPointsPDF1"));
        prepare(r, pdf, p);
        r.setColorTransform(invert);
        r.run();
        const QImage &pic = results.back().mPic;
        EXPECT_EQ(pic.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);                      // the strip stays white
        EXPECT_EQ(pic.pixel(20, 5) & 0xFFFFFF, on ? 0x000000u : 0xFFFFFFu);  // the page is transformed
    }
    // Asked for, but no profile set: rendered as without.
    clsPDFRasterObj_PIC r(QStringLiteral("PickingPointsPDF1"));
    prepare(r, pdf, managed);
    r.setColorTransform({});
    r.run();
    EXPECT_EQ(results.back().mPic.pixel(20, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PickerRenderers, RawBitmapHandsBackTheClipAlone)
{
    // Not square, so a quarter turn has to swap width and height to pass.
    const auto tall = openPage(tallFile());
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
        ASSERT_TRUE(r.picRB());
        EXPECT_EQ(r.picRB()->Format(), qv::RawBitmapFormat::PageBGRA32);
        EXPECT_EQ(r.picRB()->RowBytes(), c.size.width() * 4);
        const clsRasterizationResult &res = results.back();
        EXPECT_EQ(res.mID, "DefiningCompareRectPDF1");
        EXPECT_EQ(res.mPic.size(), c.size);
        EXPECT_DOUBLE_EQ(res.mVectorCenterX, c.cx);
        EXPECT_DOUBLE_EQ(res.mVectorCenterY, c.cy);
        ASSERT_TRUE(res.mPDFBoxes);
    }
    const auto pdf = openPage(squareFile());
    // Past the page edge only the overlap is rendered, not placed in a larger picture.
    pdf->setCustomRenderingBox(PdfRect(-10, 200, 150, 0));
    clsPDFRasterObj_RawBM r(QStringLiteral("DefiningMatchRectPDF1"));
    prepare(r, pdf, params(2), 11);
    r.run();
    EXPECT_EQ(results.back().mPic.size(), QSize(300, 400));
    EXPECT_EQ(darkBounds(results.back().mPic), QRect(QPoint(100, 200), QPoint(199, 299)));
    // An overlap without width keeps the earlier bitmap.
    pdf->setCustomRenderingBox(PdfRect(200, 200, 300, 0));
    r.run();
    EXPECT_EQ(results.back().mPic.size(), QSize(300, 400));
    // A render that fails leaves none: no picture of the page before stands for it.
    pdf->setCustomRenderingBox(PdfRect(0, 200, 200, 0));
    prepare(r, pdf, params(1000), 11);
    r.run();
    EXPECT_TRUE(results.back().mFailed);
    EXPECT_FALSE(r.picRB());
}

TEST_F(PickerRenderers, RawBitmapCatchesLogsAndHandsBackAFailure)
{
    clsPDFRasterObj_RawBM r(QStringLiteral("DefiningMatchRectPDF2"));
    r.setResultSink([this](const clsRasterizationResult &x) { results.push_back(x); });
    LogCapture log;
    EXPECT_NO_THROW(r.run());  // no document
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().mFailed);
    EXPECT_EQ(results.front().mID, "DefiningMatchRectPDF2");
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().startsWith("clsPDFRasterObj_RawBM.doRenderPic - "));
}
