#include "model/clsPDFRasterParams.h"
#include "pdf/rendering/RenderPlan.h"

#include <gtest/gtest.h>

using namespace modRenderPlan;

namespace {
const PdfRect kMedia(0, 792, 612, 0);
PixelSize px(int64_t w, int64_t h) { return {w, h}; }
}  // namespace

TEST(RenderPlan, WorkerOffsetsFollowTheOverhangTurnedWithThePage)
{
    // f = 5, s = 1; R reaches past the page by 10 points on the named edge.
    const struct {
        const char *name;
        PdfRect raster;
        qint64 rotation;
        PixelSize target;
        int64_t dX, dY;
    } cases[] = {
        {"inside", PdfRect(10, 700, 300, 100), 0, px(1450, 3000), 0, 0},
        {"left", PdfRect(-10, 792, 612, 0), 0, px(3110, 3960), 50, 0},
        {"top", PdfRect(0, 802, 612, 0), 0, px(3060, 4010), 0, 50},
        {"left at 90 moves it down", PdfRect(-10, 792, 612, 0), 90, px(3960, 3110), 0, 50},
        {"bottom at 90 moves it right", PdfRect(0, 792, 612, -10), 90, px(4010, 3060), 50, 0},
        {"right at 180 moves it right", PdfRect(0, 792, 622, 0), 180, px(3110, 3960), 50, 0},
        {"bottom at 180 moves it down", PdfRect(0, 792, 612, -10), 180, px(3060, 4010), 0, 50},
        {"top at 270 moves it right", PdfRect(0, 802, 612, 0), 270, px(4010, 3060), 50, 0},
        {"right at 270 moves it down", PdfRect(0, 792, 622, 0), 270, px(3960, 3110), 0, 50},
        {"-90 is 270", PdfRect(0, 792, 622, 0), -90, px(3960, 3110), 0, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkerPlan p = planWorker(kMedia, c.raster, c.raster, c.rotation, 5, 1);
        ASSERT_TRUE(p.target && p.render);
        EXPECT_EQ(*p.target, c.target);
        EXPECT_EQ(p.offsetX, c.dX);
        EXPECT_EQ(p.offsetY, c.dY);
        EXPECT_FALSE(p.emptyClip);
        // The rendered clip is the target less the overhang.
        EXPECT_EQ(p.render->width + c.dX, c.target.width);
        EXPECT_EQ(p.render->height + c.dY, c.target.height);
    }
}

TEST(RenderPlan, ClipAndVectorCentre)
{
    // Inside the page the clip is the box itself.
    const PdfRect box(100, 500, 300, 200);
    WorkerPlan p = planWorker(kMedia, box, box, 0, 1, 1);
    EXPECT_EQ(p.clip, box);
    // A box touching the page along an edge has no area; so has one beside the page.
    EXPECT_TRUE(planWorker(kMedia, PdfRect(612, 792, 700, 0), PdfRect(612, 792, 700, 0), 0, 1, 1).emptyClip);
    EXPECT_TRUE(planWorker(kMedia, PdfRect(700, 792, 800, 0), PdfRect(700, 792, 800, 0), 0, 1, 1).emptyClip);

    // The media box as the rendering box: the centres of the raw-bitmap renderer's table.
    const struct {
        qint64 a;
        double x, y;
    } centres[] = {{0, 0, 0}, {90, 792, 0}, {180, 612, 792}, {270, 0, 612}, {45, 0, 0}};
    for (const auto &c : centres) {
        SCOPED_TRACE(c.a);
        const VectorCenter v = vectorCenter(kMedia, kMedia, c.a);
        EXPECT_DOUBLE_EQ(v.x, c.x);
        EXPECT_DOUBLE_EQ(v.y, c.y);
    }
    // The short forms for a box inside the page: (-bL, bT - mT), (mT - bB, -bL), (bR, mT - bB), (bT - mT, bR).
    const VectorCenter v0 = vectorCenter(kMedia, box, 0), v90 = vectorCenter(kMedia, box, 90),
                       v180 = vectorCenter(kMedia, box, 180), v270 = vectorCenter(kMedia, box, 270);
    EXPECT_DOUBLE_EQ(v0.x, -100);
    EXPECT_DOUBLE_EQ(v0.y, -292);
    EXPECT_DOUBLE_EQ(v90.x, 592);
    EXPECT_DOUBLE_EQ(v90.y, -100);
    EXPECT_DOUBLE_EQ(v180.x, 300);
    EXPECT_DOUBLE_EQ(v180.y, 592);
    EXPECT_DOUBLE_EQ(v270.x, -292);
    EXPECT_DOUBLE_EQ(v270.y, 300);
    // Edges are rounded to four decimals for the centre only.
    const PdfRect fine(100.00004, 500, 300, 200);
    EXPECT_DOUBLE_EQ(vectorCenter(kMedia, fine, 0).x, -100);
    EXPECT_DOUBLE_EQ(planWorker(kMedia, fine, fine, 0, 1, 1).clip.Left, 100.00004);
}

TEST(RenderPlan, PictureAndRawBitmapSizes)
{
    // Picture renderer: 10 points past the left edge at f = 5 -> drawn 50 pixels in, 50 narrower.
    const PdfRect box(-10, 400, 200, 100);
    PicturePlan p = planPicture(kMedia, box, 0, 5, 1);
    EXPECT_EQ(*p.target, px(1050, 1500));
    EXPECT_EQ(*p.render, px(1000, 1500));
    EXPECT_EQ(p.drawX, 50);
    EXPECT_EQ(p.drawY, 0);
    p = planPicture(kMedia, box, 90, 5, 1);
    EXPECT_EQ(*p.target, px(1500, 1050));
    EXPECT_EQ(*p.render, px(1500, 1000));
    EXPECT_EQ(p.drawX, 0);
    EXPECT_EQ(p.drawY, 50);

    // Raw-bitmap renderer: the media box at f = 1 and at f = 2, s = 0.5 gives the same pixels.
    for (const auto &[f, s] : {std::pair{1.0, 1.0}, std::pair{2.0, 0.5}}) {
        EXPECT_EQ(*planRawBitmap(kMedia, kMedia, 0, f, s).render, px(612, 792));
        EXPECT_EQ(*planRawBitmap(kMedia, kMedia, 180, f, s).render, px(612, 792));
        EXPECT_EQ(*planRawBitmap(kMedia, kMedia, 90, f, s).render, px(792, 612));
        EXPECT_EQ(*planRawBitmap(kMedia, kMedia, 270, f, s).render, px(792, 612));
    }
    // One point of overlap is one pixel; no overlap is nothing to render.
    EXPECT_EQ(planRawBitmap(kMedia, PdfRect(611, 792, 700, 0), 0, 1, 1).render->width, 1);
    EXPECT_TRUE(planRawBitmap(kMedia, PdfRect(612, 792, 700, 0), 0, 1, 1).emptyClip);
}

TEST(RenderPlan, PictureSizesAreCheckedBeforeAnythingIsAllocated)
{
    EXPECT_EQ(checkPictureSize(px(612, 792)), "");
    EXPECT_NE(checkPictureSize(px(0, 792)), "");
    EXPECT_NE(checkPictureSize(px(-5, 10)), "");
    EXPECT_NE(checkPictureSize(px(20001, 20001)), "");          // above 400 megapixels
    EXPECT_NE(checkPictureSize(px(INT64_MAX / 2, INT64_MAX / 2)), "");  // no overflow on the way
    EXPECT_EQ(checkPictureSize(px(20000, 20000)), "");
    // Lengths that are not numbers or absurdly large give no size at all.
    EXPECT_FALSE(planWorker(kMedia, kMedia, kMedia, 0, std::nan(""), 1).target);
    EXPECT_FALSE(planWorker(kMedia, kMedia, PdfRect(0, 1e300, 1e300, 0), 0, 1, 1).target);
    EXPECT_EQ(pixels(199.99999999999997), 200);
    EXPECT_EQ(pixels(-3.7), -3);
}

TEST(RenderPlan, ThumbnailSizes)
{
    const struct {
        PdfRect media;
        qint64 rotation;
        PixelSize size;
    } cases[] = {
        {PdfRect(0, 842, 595, 0), 0, px(141, 200)},  {PdfRect(0, 842, 595, 0), 90, px(200, 141)},
        {PdfRect(0, 792, 612, 0), 0, px(154, 200)},  {PdfRect(0, 200, 300, 0), 180, px(200, 133)},
        {PdfRect(0, 500, 500, 0), 0, px(200, 200)},  {PdfRect(0, 842, 595, 0), -90, px(200, 141)},
    };
    for (const auto &c : cases) {
        const auto size = thumbnailSize(c.media, c.rotation, 100);
        ASSERT_TRUE(size);
        EXPECT_EQ(*size, c.size) << c.media.Width() << " x " << c.media.Height() << " at " << c.rotation;
    }
    EXPECT_FALSE(thumbnailSize(PdfRect(0, 0.5, 300, 0), 0, 100));
    EXPECT_FALSE(thumbnailSize(PdfRect(0, 842, 595, 0), 0, 0));
}

TEST(RenderPlan, TypeCodesSelectTheDocument)
{
    clsPDFRasterParams params;
    params.setPDF1Scale(0.5);
    params.setPDF1RotAngle(90);
    params.setPDF2Scale(2);
    params.setPDF2RotAngle(180);
    for (qint64 t : {1, 11, 13, 101}) {
        const DocumentSelection s = selectByType(t, params);
        EXPECT_EQ(s.pdfNum, 1);
        EXPECT_EQ(s.scale, 0.5);
        EXPECT_EQ(s.rotation, 90);
    }
    for (qint64 t : {2, 12, 14, 102})
        EXPECT_EQ(selectByType(t, params).pdfNum, 2);
    const DocumentSelection other = selectByType(3, params);
    EXPECT_EQ(other.pdfNum, 0);
    EXPECT_EQ(other.scale, 1.0);
    EXPECT_EQ(other.rotation, 0);
}
