// A page asking for a drawing under way on another thread waits for its picture, and
// stops waiting at its own stop or once the drawing ends without one.
#include "pdf/rendering/PagePictureMemory.h"
#include "pdf/rendering/PictureReuse.h"
#include "pdf/rendering/RenderCore.h"
#include "pdf/rendering/clsPageRenderJob.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

namespace {

modPictureReuse::Key keyOf(qint64 page)
{
    modPictureReuse::Key key;
    key.path = QStringLiteral("/tmp/a.pdf");
    key.stamp = FileStamp{1, 2, 3, 4};
    key.page = page;
    key.pixelsPerPoint = 1;
    key.render = key.target = {10, 10};
    return key;
}

const auto kNever = [] { return false; };

}  // namespace

TEST(PictureReuse, APageWaitsForTheSameDrawingUnderWayAndTakesItsPicture)
{
    modPictureReuse::forgetForTests();
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    std::promise<void> registered, release;
    std::thread drawer([&] {
        modPictureReuse::Drawing drawing(keyOf(1));
        registered.set_value();
        release.get_future().wait();
        drawing.kept(picture, {});
    });
    registered.get_future().wait();
    std::atomic<bool> asked{false};
    auto taken = std::async(std::launch::async, [&] {
        return modPictureReuse::take(keyOf(1), [&] {
            asked = true;
            return false;
        });
    });
    // It waits (it has looked at its stop) while the drawing is under way.
    while (!asked)
        std::this_thread::yield();
    EXPECT_EQ(taken.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    release.set_value();
    drawer.join();
    std::optional<modPictureReuse::Taken> drawn = taken.get();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->picture().cacheKey(), picture.cacheKey());
    // Another page's drawing is not this one's.
    EXPECT_FALSE(modPictureReuse::take(keyOf(2), kNever));
    // It is kept while anyone else holds it, and let go once no one does.
    picture = QImage();
    EXPECT_EQ(modPictureReuse::keptForTests(), 1);
    drawn.reset();
    EXPECT_EQ(modPictureReuse::keptForTests(), 0);
}

TEST(PictureReuse, AWaitEndsAtItsStopAndWhenTheDrawingEndsWithoutAPicture)
{
    modPictureReuse::forgetForTests();
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "the drawing failed");
        std::promise<void> registered, release;
        std::thread drawer([&] {
            const modPictureReuse::Drawing drawing(keyOf(3));
            registered.set_value();
            release.get_future().wait();
        });
        registered.get_future().wait();
        std::atomic<int> looks{0};
        auto taken = std::async(std::launch::async, [&] {
            return modPictureReuse::take(keyOf(3), [&] { return ++looks > 2 && stopped; });
        });
        if (stopped) {
            EXPECT_FALSE(taken.get());
        }
        release.set_value();
        drawer.join();
        if (!stopped) {
            EXPECT_FALSE(taken.get());
        }
    }
    EXPECT_EQ(modPictureReuse::keptForTests(), 0);
}

// A page picture's memory goes back to the cache when its last holder lets go, and the
// next page's picture may be drawn into it on another thread. A thread that took and
// read a kept picture must be seen to have ended its reads by then, although the count
// of holders is Qt's. Nothing but the order of the steps ties the reader to the rest
// here (it signals its end by a flag that orders nothing): under the thread checker,
// a reader whose letting go is not ordered before the memory's next use is a race.
TEST(PictureReuse, APictureReadOnAnotherThreadIsLetGoBeforeItsMemoryIsUsedAgain)
{
    modPictureReuse::forgetForTests();
    constexpr int kSide = 256;
    QImage picture = modPagePictureMemory::newPicture(kSide, kSide);
    ASSERT_FALSE(picture.isNull());
    const uchar *const memory = picture.constBits();
    {
        modPictureReuse::Drawing drawing(keyOf(5));
        drawing.kept(picture, {});
    }
    std::atomic<bool> read{false};
    std::atomic<std::uint64_t> sum{0};
    std::thread reader([&] {
        std::optional<modPictureReuse::Taken> taken = modPictureReuse::take(keyOf(5), kNever);
        ASSERT_TRUE(taken);
        std::uint64_t total = 0;
        for (int y = 0; y < kSide; ++y) {
            const uchar *const row = taken->picture().constScanLine(y);
            for (int x = 0; x < kSide * 4; ++x)
                total += row[x];
        }
        sum.store(total, std::memory_order_relaxed);
        taken.reset();
        read.store(true, std::memory_order_relaxed);
    });
    while (!read.load(std::memory_order_relaxed))
        std::this_thread::yield();
    picture = QImage();
    modPictureReuse::letGoUnheld();
    EXPECT_EQ(modPictureReuse::keptForTests(), 0);
    // The next picture of that size is that memory again, written here.
    QImage next = modPagePictureMemory::newPicture(kSide, kSide);
    ASSERT_FALSE(next.isNull());
    EXPECT_EQ(next.constBits(), memory);
    std::memset(next.bits(), 0x7f, size_t(next.sizeInBytes()));
    reader.join();
}

// The thumbnail of a page takes the picture on display when it is the page drawn whole as
// the thumbnail would be, at whatever resolution, and only then.
TEST(PictureReuse, AWholePageIsFoundAtAnyResolutionAndOnlyAsDrawn)
{
    modPictureReuse::forgetForTests();
    modPictureReuse::Key key = keyOf(4);
    key.clip = PdfRect(0, 792, 612, 0);
    key.pixelsPerPoint = 2;
    key.render = key.target = {1224, 1584};
    QImage picture(10, 10, QImage::Format_RGB32);
    {
        modPictureReuse::Drawing drawing(key);
        drawing.kept(picture, {});
    }
    const auto whole = [&](qint64 page, const std::vector<bool> &layers, const PdfRect &clip, qint64 rotation) {
        return modPictureReuse::takeWhole(key.stamp, page, layers, clip, rotation).has_value();
    };
    EXPECT_TRUE(whole(4, {}, key.clip, 0));
    EXPECT_FALSE(whole(3, {}, key.clip, 0));
    EXPECT_FALSE(whole(4, {false}, key.clip, 0));
    EXPECT_FALSE(whole(4, {}, PdfRect(0, 792, 600, 0), 0));
    EXPECT_FALSE(whole(4, {}, key.clip, 90));
    EXPECT_FALSE(modPictureReuse::takeWhole(FileStamp{9, 9, 9, 9}, 4, {}, key.clip, 0));

    // A picture the clip lies in at an offset is not the clip alone.
    modPictureReuse::forgetForTests();
    key.offsetX = 5;
    {
        modPictureReuse::Drawing drawing(key);
        drawing.kept(picture, {});
    }
    EXPECT_FALSE(whole(4, {}, key.clip, 0));
}

// A thumbnail scaled from a picture on display: each pixel the mean of those it covers.
TEST(PictureReuse, APictureScaledDownIsTheMeanOfWhatEachPixelCovers)
{
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    picture.setPixel(3, 0, qRgb(0, 0, 255));
    const QImage small = modRenderCore::scaledDown(picture, {2, 2});
    ASSERT_EQ(small.size(), QSize(2, 2));
    EXPECT_EQ(small.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(small.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(small.pixel(1, 1), qRgb(255, 255, 255));
    // Five white pixels and one blue in the top right's six.
    EXPECT_EQ(small.pixel(1, 0), qRgb(213, 213, 255));
}

// The pair on display may name its files as they were given (relative to the working
// folder) and the check by their absolute names: one version of one file, one key.
TEST(PictureReuse, AFileNamedRelativelyOrAbsolutelyHasOneKey)
{
    modRenderPlan::WorkerPlan plan;
    plan.render = plan.target = modRenderPlan::PixelSize{10, 10};
    const auto keyNamed = [&](const QString &path) {
        clsPageRenderJob job;
        job.sourcePath = path;
        job.sourceStamp = FileStamp{1, 2, 3, 4};
        job.sourcePage = 1;
        return modPictureReuse::keyOf(job, plan);
    };
    const std::optional<modPictureReuse::Key> given = keyNamed(QStringLiteral("a.pdf"));
    ASSERT_TRUE(given);
    for (const QString &same : {QDir::current().absoluteFilePath(QStringLiteral("a.pdf")),
                                QStringLiteral("./sub/../a.pdf")}) {
        SCOPED_TRACE(same.toStdString());
        EXPECT_EQ(keyNamed(same), given);
    }
    EXPECT_NE(keyNamed(QStringLiteral("b.pdf")), given);
}
