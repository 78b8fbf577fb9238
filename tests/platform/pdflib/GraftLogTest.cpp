// A graft map keeps what it copied for the jobs after (pages of one source share their
// resources), but its log of one job's copies starts each job empty: the pages a large
// job's log took are given back, and a later small job holds only its own.
#include "PdfTestUtil.h"

#include "GraftPair.h"
#include "fixtures/PdfFixtures.h"

namespace {

class GraftLog : public FixtureDirTest {};

}  // namespace

TEST_F(GraftLog, AJobsLogHoldsOnlyItsOwnCopiesNotThoseOfTheJobsBefore)
{
    constexpr int kObjects = 5000;  // the log's entries of the first job fill five pages
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(std::to_string(i));
    PdfFixture::writeRaw(path("objects.pdf"), objects);
    GraftPair pair(path("objects.pdf").toStdString());

    pair.copy(4, 3 + kObjects);
    ASSERT_EQ(pair.map.pending.pagesHeld(), 5u);
    const size_t mapPages = pair.map.dstFromSrc.pagesHeld();

    pair.copy(3, 3);  // the page, never copied before
    EXPECT_EQ(pair.map.pending.pagesHeld(), 1u) << "the first job's log is kept";
    EXPECT_EQ(pair.map.dstFromSrc.pagesHeld(), mapPages) << "what was copied stays known";
    pair.copy(4, 3 + kObjects);  // all copied already: nothing logged
    EXPECT_EQ(pair.map.pending.pagesHeld(), 0u);
    EXPECT_EQ(pair.map.pendingCount, 0);
}
