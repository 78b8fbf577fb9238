// The local help viewer on hostile pages: each shown and laid out at 640 px within
// seconds (or the test stops) and within what the rebuild keeps, a hostile style
// sheet the page links to rebuilt too.
#include "HostileViewerPages.h"
#include "windows/help/HelpPageViewer.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using Case = support::HostileRichTextPage;

class HelpViewerRebuilt : public ::testing::TestWithParam<Case> {};

TEST_P(HelpViewerRebuilt, ShowsThePageWithinWhatTheRebuildKeeps)
{
    const Case &c = GetParam();
    QTemporaryDir dir;
    QFile page(dir.filePath("index.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(c.html.toUtf8());
    page.close();
    support::writeHostileSheet(dir.filePath("sheet.css"));
    support::LayoutWatchdog watchdog(c.name);
    HelpPageViewer viewer(HelpPageViewer::Kind::Local);
    viewer.resize(680, 400);
    viewer.show();
    viewer.LoadPage(page.fileName());
    EXPECT_EQ(viewer.pagesLoaded(), 1);
    support::expectLaidOutWithinTheRebuild(viewer);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpViewerRebuilt, ::testing::ValuesIn(support::hostileViewerPages()),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
