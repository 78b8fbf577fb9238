// A newly loaded document's thumbnails wait for the pair on display: its pages are
// drawn first, and the thumbnails only once the pair is in.
#include "CoordinatorTestSupport.h"
#include "EventLoopWait.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

bool thumbnailsWritten(const clsRasterizationManager &coordinator, int pages)
{
    for (const int pdf : {1, 2})
        for (int page = 1; page <= pages; ++page)
            if (!QFile::exists(QDir(coordinator.getThumbnailFolder(pdf))
                                   .filePath(QStringLiteral("%1.png").arg(page, 10, 10, QLatin1Char('0')))))
                return false;
    return true;
}

}  // namespace

TEST_F(CoordinatorTest, ThumbnailsAreDrawnAfterThePairOnDisplay)
{
    pdflib::WorkGate draws(pdflib::GatedWork::Draw);
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    coordinator->setPDF1(write("a.pdf", textPages(3)));
    coordinator->setPDF2(write("b.pdf", textPages(3, {2})));
    ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening(); }));
    ASSERT_TRUE(waitFor([&] { return draws.held() >= 2; }));  // the pair on display
    // Far longer than the thumbnails wait once the display has settled: had they been
    // let go with the documents, their workers would have come to the gate too. (On a
    // machine slow enough, the longest hold may have run out meanwhile.)
    if (testsupport::waitFor([&] { return draws.held() > 2; }, 1000)) {
        EXPECT_GE(sinceLoad.elapsed(), clsRasterizationManager::kThumbnailsHeldAtMostMs)
            << "the thumbnails came to the gate beside the pair on display";
    } else {
        EXPECT_EQ(draws.held(), 2);
    }
    EXPECT_EQ(draws.passed(), 0);

    draws.open();
    ASSERT_TRUE(waitForDifference());
    // The thumbnails run at the lowest priority: beside a busy machine they get a sliver
    // of a processor, which the fixture's wait would take for work standing still.
    EXPECT_TRUE(testsupport::waitFor([&] { return thumbnailsWritten(*coordinator, 3); }, 240000));
}
