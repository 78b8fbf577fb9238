// The update notes viewer on hostile release notes: each shown and laid out at 640 px
// within seconds (or the test stops) and within what the rebuild keeps, a hostile
// style sheet beside the notes that they link to rebuilt too.
#include "HostileViewerPages.h"
#include "update/window/DiriNotesViewer.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using Case = support::HostileRichTextPage;

class NotesViewerRebuilt : public ::testing::TestWithParam<Case> {};

TEST_P(NotesViewerRebuilt, ShowsTheNotesWithinWhatTheRebuildKeeps)
{
    const Case &c = GetParam();
    QTemporaryDir dir;
    support::writeHostileSheet(dir.filePath("sheet.css"));
    support::LayoutWatchdog watchdog(c.name);
    DiriNotesViewer viewer;
    viewer.resize(680, 400);
    viewer.show();
    ASSERT_TRUE(viewer.LoadPage(c.html, dir.filePath("ReleaseNotes.html")));
    support::expectLaidOutWithinTheRebuild(viewer);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotesViewerRebuilt, ::testing::ValuesIn(support::hostileViewerPages()),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
