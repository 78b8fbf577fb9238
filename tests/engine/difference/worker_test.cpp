#include "DiffTestSupport.h"
#include "engine/difference/clsRenderDifferenceThread.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace difftest;

namespace {

clsPDFDifferenceParams params(qint64 mode, double tolerance = 0.15)
{
    clsPDFDifferenceParams p;
    p.setComparisonMode(mode);
    p.setToleranceValue(tolerance);
    return p;
}

clsRasterizationResult runJob(const QString &id, const QImage &a, const QImage &b,
                              const clsPDFDifferenceParams &p, qint64 generation = 0)
{
    auto job = std::make_shared<clsRenderDifferenceThread>(id);
    job->setProps(a, b, p);
    job->setGeneration(generation);
    return job->Event_Run();
}

// Processor time (ns) of each of the comparer's band helper threads, by thread id,
// once they are all asleep: two readings a moment apart find every helper sleeping
// and none has run in between (a helper woken late by an earlier comparison has
// gone back to sleep).
std::map<QString, qint64> quietBandHelperTimes()
{
    const auto read = [](bool &allAsleep) {
        std::map<QString, qint64> times;
        allAsleep = true;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(tid) + QStringLiteral("/comm"));
            QFile sched(tasks.filePath(tid) + QStringLiteral("/schedstat"));
            QFile stat(tasks.filePath(tid) + QStringLiteral("/stat"));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "qv-bands" ||
                !sched.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
                continue;
            times[tid] = sched.readAll().split(' ').value(0).toLongLong();
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');  // the state follows the name
            allAsleep = allAsleep && close >= 0 && line.mid(close + 2, 1) == "S";
        }
        return times;
    };
    std::map<QString, qint64> last;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        bool asleep = false, stillAsleep = false;
        const auto first = read(asleep);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        last = read(stillAsleep);
        if (asleep && stillAsleep && first == last)
            break;
    }
    return last;
}

}  // namespace

TEST(DifferenceWorker, IdenticalPagesGiveNoChange)
{
    QImage page = picture(60, 40);
    fillRect(page, 5, 5, 20, 3, 0xFF000000);
    for (qint64 mode : {0, 1, 2}) {
        const auto r = runJob(QString(), page, page.copy(), params(mode));
        ASSERT_FALSE(r.mFailed) << "mode " << mode;
        EXPECT_EQ(r.mType, ResultType::kDifference);
        EXPECT_EQ(r.mNumBad, 0);
        EXPECT_EQ(r.mPercentBad, 0.0);
        EXPECT_EQ(r.mPic.size(), page.size());
        EXPECT_FALSE(r.mPDFBoxes);
        EXPECT_EQ(r.mVectorCenterX, 0.0);
        if (mode != 2) {
            EXPECT_EQ(countNotWhite(r.mPic), 0) << "mode " << mode;
        }
    }
}

TEST(DifferenceWorker, ChangedPixelsInTheHighlightColour)
{
    QImage a = picture(100, 100);
    QImage b = a.copy();
    fillRect(b, 10, 10, 25, 10, 0xFF000000);  // 250 pixels
    for (qint64 mode : {0, 1, 2, 7}) {
        auto p = params(mode);
        p.setDiffHilite(QColor(0x00, 0xAA, 0x00));
        const auto r = runJob(QString(), a, b, p);
        ASSERT_FALSE(r.mFailed) << "mode " << mode;
        EXPECT_EQ(r.mNumBad, 250) << "mode " << mode;
        EXPECT_DOUBLE_EQ(r.mPercentBad, 0.025);
        if (mode != 2) {
            EXPECT_EQ(r.mPic.pixel(12, 12) & 0xFFFFFF, 0x00AA00u);
            EXPECT_EQ(r.mPic.pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu);
        }
    }
}

TEST(DifferenceWorker, UnequalSizesArePaddedTopLeft)
{
    QImage a = picture(600, 800);
    QImage b = picture(620, 780);
    fillRect(a, 0, 0, 600, 800, 0xFF808080);  // grey page
    fillRect(b, 0, 0, 620, 780, 0xFF808080);
    auto job = std::make_shared<clsRenderDifferenceThread>(QString());
    job->setProps(a, b, params(1));
    ASSERT_EQ(job->pic1().size(), QSize(620, 800));
    ASSERT_EQ(job->pic2().size(), QSize(620, 800));
    EXPECT_EQ(job->pic1().pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(job->pic1().pixel(610, 10), 0xFFFFFFFFu);  // padding is white
    EXPECT_EQ(job->pic2().pixel(10, 790), 0xFFFFFFFFu);
    const auto r = job->Event_Run();
    ASSERT_FALSE(r.mFailed);
    EXPECT_EQ(r.mPic.size(), QSize(620, 800));
    // Grey against white: the strip right of page 1 (20 x 780) and below page 2 (600 x 20).
    EXPECT_EQ(r.mNumBad, 20 * 780 + 600 * 20);
    EXPECT_DOUBLE_EQ(r.mPercentBad, double(20 * 780 + 600 * 20) / (620.0 * 800.0));
}

TEST(DifferenceWorker, EqualSizesAreNotCopied)
{
    QImage a = picture(30, 20), b = picture(30, 20);
    auto job = std::make_shared<clsRenderDifferenceThread>(QString());
    job->setProps(a, b, params(1));
    EXPECT_EQ(job->pic1().constBits(), a.constBits());
    EXPECT_EQ(job->pic2().constBits(), b.constBits());
}

TEST(DifferenceWorker, ExactComparisonSeesAlpha)
{
    QImage a = picture(10, 10), b = picture(10, 10);
    b.setPixel(3, 3, 0xFEFFFFFF);  // alpha only
    EXPECT_EQ(runJob(QString(), a, b, params(1, 0.13)).mNumBad, 1);
    // A tolerance compares red, green and blue only.
    EXPECT_EQ(runJob(QString(), a, b, params(1, 0.5)).mNumBad, 0);
}

TEST(DifferenceWorker, ToleranceHidesSmallChanges)
{
    QImage a = picture(10, 10), b = picture(10, 10);
    fillRect(b, 0, 0, 10, 1, 0xFFFFFFFE);  // distance 1
    fillRect(b, 0, 1, 10, 1, 0xFFFFFFFD);  // distance 2
    EXPECT_EQ(runJob(QString(), a, b, params(1, 0.1)).mNumBad, 20);
    EXPECT_EQ(runJob(QString(), a, b, params(1, 0.15)).mNumBad, 10);  // tolerance 1
    EXPECT_EQ(runJob(QString(), a, b, params(1, 0.2)).mNumBad, 0);    // tolerance 3
}

TEST(DifferenceWorker, GreyModeComparesLightness)
{
    // Red and a green of the same lightness differ in colour, not in grey.
    QImage a = picture(8, 8, 0xFFFF0000), b = picture(8, 8, 0xFF008100);
    EXPECT_EQ(runJob(QString(), a, b, params(1, 0.2)).mNumBad, 64);
    EXPECT_EQ(runJob(QString(), a, b, params(0, 0.2)).mNumBad, 0);
}

TEST(DifferenceWorker, BlurSoftensJitter)
{
    // A thin line moved by one pixel: every pixel of it differs sharply, far less after the blur.
    QImage a = picture(64, 64), b = picture(64, 64);
    fillRect(a, 10, 20, 40, 1, 0xFF000000);
    fillRect(b, 10, 21, 40, 1, 0xFF000000);
    auto p = params(1, 0.5);  // tolerance 52
    const auto sharp = runJob(QString(), a, b, p);
    p.setDoGaussianBlurTreatment(true);
    p.setGaussianBlurAmount(4.9);
    const auto soft = runJob(QString(), a, b, p);
    ASSERT_FALSE(soft.mFailed);
    EXPECT_EQ(sharp.mNumBad, 80);
    EXPECT_LT(soft.mNumBad, sharp.mNumBad);
    // The line-art mode neither blurs nor greys.
    auto lineArt = p;
    lineArt.setComparisonMode(2);
    EXPECT_EQ(runJob(QString(), a, b, lineArt).mNumBad, 80);
}

// The all-pages check counts several pairs side by side: the pair of a letter page
// at 72 ppi is counted on the job's own thread, since waking band helpers for it
// costs more processor time than the count. (Without helpers yet, none is started.)
TEST(DifferenceWorker, CountOfASmallPagePairStaysOnItsThread)
{
    QImage a = picture(612, 792);
    QImage b = a.copy();
    for (int y = 0; y < 792; y += 8)
        fillRect(b, 100, y, 7, 1, 0xFF000000);
    const auto before = quietBandHelperTimes();
    for (int i = 0; i < 20; ++i) {
        auto job = std::make_shared<clsRenderDifferenceThread>(QStringLiteral("3"));
        job->setProps(a, b, params(1, 0));
        job->setCountOnly(true);
        ASSERT_EQ(job->Event_Run().mNumBad, 99 * 7);
    }
    const auto after = quietBandHelperTimes();
    for (const auto &[tid, time] : after) {
        const auto it = before.find(tid);
        EXPECT_TRUE(it != before.end() && it->second == time) << "helper " << tid.toStdString() << " worked";
    }
}

TEST(DifferenceWorker, AllPagesCheckJobsCarryTheirPage)
{
    QImage a = picture(10, 10), b = picture(10, 10);
    for (qint64 mode : {1, 2}) {
        const auto r = runJob(QStringLiteral("12"), a, b, params(mode), 42);
        EXPECT_EQ(r.mType, ResultType::kCheckDifference);
        EXPECT_EQ(r.mID, QStringLiteral("12"));
        EXPECT_EQ(r.mGeneration, 42);
        const auto r3 = runJob(QString(), a, b, params(mode));
        EXPECT_EQ(r3.mType, ResultType::kDifference);
        EXPECT_TRUE(r3.mID.isEmpty());
    }
}

TEST(DifferenceWorker, LineArtRecoloursBothPages)
{
    QImage a = picture(20, 10), b = picture(20, 10);
    fillRect(a, 0, 0, 5, 10, 0xFF000000);   // black only in page 1
    fillRect(b, 5, 0, 5, 10, 0xFF000000);   // black only in page 2
    fillRect(a, 10, 0, 5, 10, 0xFF000000);  // black in both
    fillRect(b, 10, 0, 5, 10, 0xFF000000);
    fillRect(a, 15, 0, 5, 10, 0xFF808080);  // grey in page 1
    const auto r = runJob(QString(), a, b, params(2));
    ASSERT_FALSE(r.mFailed);
    // The count is taken on the pages as delivered.
    EXPECT_EQ(r.mNumBad, 5 * 10 * 3);
    EXPECT_EQ(r.mPic.pixel(2, 2) & 0xFFFFFF, 0xFF0000u);    // red
    EXPECT_EQ(r.mPic.pixel(7, 2) & 0xFFFFFF, 0x0000FFu);    // blue
    EXPECT_EQ(r.mPic.pixel(17, 2) & 0xFFFFFF, 0xFF8080u);   // grey of page 1 tinted red
    const QRgb both = r.mPic.pixel(12, 2);
    EXPECT_LT(qRed(both), 20);                               // red over blue: both darken
    EXPECT_LT(qBlue(both), 20);

    auto white = params(2);
    white.setLineArtColor1(QColor(Qt::white));
    white.setLineArtColor2(QColor(Qt::black));
    const auto w = runJob(QString(), a, b, white);
    EXPECT_EQ(w.mPic.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);    // page 1 vanished
    EXPECT_EQ(w.mPic.pixel(7, 2) & 0xFFFFFF, 0x000000u);    // page 2 kept black
}

TEST(DifferenceWorker, RefusedComparisonGivesAFailureResult)
{
    QImage a = picture(10, 10), b = picture(10, 10);
    for (qint64 mode : {0, 1, 2}) {
        LogCatcher log;
        const auto r = runJob(QStringLiteral("3"), a, b, params(mode, 1.02), 7);
        EXPECT_TRUE(r.mFailed) << "mode " << mode;
        EXPECT_TRUE(r.mPic.isNull());
        EXPECT_EQ(r.mType, ResultType::kCheckDifference);
        EXPECT_EQ(r.mID, QStringLiteral("3"));
        EXPECT_EQ(r.mGeneration, 7);
        const QStringList lines = log.lines();
        if (mode == 2) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        } else {
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.first().contains("clsRenderDifferenceThread.doRenderDifference - "));
        }
    }
}

TEST(DifferenceWorker, MissingPictureIsRefusedBeforeTheJob)
{
    auto job = std::make_shared<clsRenderDifferenceThread>(QString());
    EXPECT_THROW(job->setProps(QImage(), picture(4, 4), params(1)), std::invalid_argument);
    // An unprepared job still hands back a failure record.
    const auto r = job->Event_Run();
    EXPECT_TRUE(r.mFailed);
    EXPECT_EQ(r.mType, ResultType::kDifference);
}

TEST(DifferenceWorker, RunHandsTheResultToTheSinkOnAWorkerThread)
{
    QImage a = picture(50, 50), b = picture(50, 50);
    fillRect(b, 0, 0, 10, 10, 0xFF000000);
    QMutex lock;
    std::vector<clsRasterizationResult> got;
    for (int i = 0; i < 4; ++i) {
        auto job = std::make_shared<clsRenderDifferenceThread>(i % 2 ? QString::number(i) : QString());
        job->setProps(a, b, params(i % 3));
        job->setGeneration(i);
        job->setResultSink([&](const clsRasterizationResult &r) {
            QMutexLocker l(&lock);
            got.push_back(r);
        });
        job->Run();  // the job keeps itself alive
    }
    ASSERT_TRUE(clsRenderDifferenceThread::waitForAll(120000));
    ASSERT_EQ(got.size(), 4u);
    for (const auto &r : got) {
        EXPECT_FALSE(r.mFailed);
        EXPECT_EQ(r.mNumBad, 100);
    }
}
