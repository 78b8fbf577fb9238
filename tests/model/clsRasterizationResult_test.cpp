/*
 * Checks the record that bundles a picture with its type code, identifier, timing, boxes and
 * counts. Picture and boxes are shared with whoever supplied them, and a failure is the same type
 * with its flag set and no picture. The type code sorts results into ranges that must not overlap,
 * and the logged form shows the counts alone.
 */
#include "model/clsRasterizationResult.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(clsRasterizationResult, ConstructorStoresItsArgumentsInOrder)
{
    QImage pic(100, 200, QImage::Format_RGB32);
    pic.fill(Qt::white);
    const std::shared_ptr<Group2D> boxes = Group2D::create();
    clsRasterizationResult page(ResultType::kPDF2Page, pic, QStringLiteral("PickingPointsPDF2"), 1234.5, boxes, 0, 0);
    EXPECT_EQ(page.mType, 2);
    EXPECT_EQ(page.mPic.cacheKey(), pic.cacheKey());  // shared, not copied
    EXPECT_EQ(page.mID, QStringLiteral("PickingPointsPDF2"));
    EXPECT_EQ(page.mElapsedTime, 1234.5);
    EXPECT_EQ(page.mPDFBoxes, boxes);  // shared, not copied
    // Two owners, the local pointer and the record, so the boxes live as long as either does.
    EXPECT_EQ(boxes.use_count(), 2);
    EXPECT_EQ(page.mPercentBad, 0);
    EXPECT_EQ(page.mNumBad, 0);
    EXPECT_EQ(page.mVectorCenterX, 0);
    EXPECT_EQ(page.mVectorCenterY, 0);
    EXPECT_EQ(page.mGeneration, 0);
    EXPECT_FALSE(page.mFailed);

    // The share comes before the count in the argument list. 250 of 20000 pixels is stored as
    // 0.0125, so mPercentBad holds a fraction and not a figure out of 100.
    clsRasterizationResult diff(ResultType::kDifference, pic, QString(), 10, nullptr, 250.0 / (100 * 200), 250);
    EXPECT_EQ(diff.mNumBad, 250);
    EXPECT_DOUBLE_EQ(diff.mPercentBad, 0.0125);
    EXPECT_EQ(diff.mPDFBoxes, nullptr);

    // The picture outlives the record.
    QImage kept;
    {
        clsRasterizationResult r(1, pic, QString(), 0, nullptr, 0, 0);
        kept = r.mPic;
    }
    EXPECT_EQ(kept.cacheKey(), pic.cacheKey());
}

TEST(clsRasterizationResult, FailureResultsCarryNoPicture)
{
    const clsRasterizationResult f = clsRasterizationResult::failure(ResultType::kCheckDifference, QStringLiteral("12"), 7);
    EXPECT_TRUE(f.mFailed);
    EXPECT_TRUE(f.mPic.isNull());
    EXPECT_EQ(f.mType, 103);
    EXPECT_EQ(f.mID, QStringLiteral("12"));
    EXPECT_EQ(f.mGeneration, 7);
    EXPECT_EQ(f.mNumBad, 0);

    // Results travel through queued calls.
    const QVariant v = QVariant::fromValue(f);
    // A queued call keeps its arguments as copies made through the meta-type system, and this
    // round trip needs the same support.
    EXPECT_EQ(v.value<clsRasterizationResult>().mID, QStringLiteral("12"));
}

TEST(clsRasterizationResult, CodeRanges)
{
    for (qint64 c : {1, 2, 3})
        EXPECT_TRUE(ResultType::isCurrentPage(c));
    for (qint64 c : {11, 12, 13, 14}) {
        EXPECT_TRUE(ResultType::isPicker(c));
        EXPECT_FALSE(ResultType::isCurrentPage(c));
    }
    for (qint64 c : {101, 102, 103}) {
        EXPECT_TRUE(ResultType::isAllPagesCheck(c));
        EXPECT_FALSE(ResultType::isPicker(c));
    }
    // Code 3 belongs to the current page group, so it must fall outside the all-pages range of 101
    // to 103.
    EXPECT_FALSE(ResultType::isAllPagesCheck(3));
}

TEST(clsRasterizationResult, LoggedAsItsCounts)
{
    LogCapture log;
    clsRasterizationResult r(3, QImage(), QString(), 0, nullptr, 0.5, 1234567);
    modDebug::debugPropVal(QStringLiteral("anything"), r);
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Values for result:"));
    EXPECT_EQ(lines[1], QStringLiteral("Property    Num Bad's value = 1234567"));
    // Only the start of the number is compared, which leaves the decimals and their separator
    // open.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Property    Pct Bad's value = 0"))) << lines[2].toStdString();
}
