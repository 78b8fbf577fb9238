// The page texts are read off the main thread: a page whose text takes the library
// seconds (a run of millions of cheap operators) leaves the main thread free, says
// "Please wait…" while it is read, and shows its text once it has come.
#include "TextDiffsTestSupport.h"

#include "EventLoopWait.h"
#include "OtherThreadsWork.h"
#include "fixtures/MainThreadFixtures.h"

namespace {

// Work on other threads may take long on a busy machine: only a standstill ends the wait.
bool eventLoopUntil(const std::function<bool()> &condition) { return testsupport::waitIdlyForWork(condition, 10000); }

}  // namespace

TEST_F(TextDiffsWindowTest, APageWhoseTextTakesLongIsReadOffTheMainThreadWhileThePanesSayPleaseWait)
{
    const QString slow = dir.filePath(QStringLiteral("a.pdf"));
    // About two seconds of the library's reading here.
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsPage(slow, 8000000));
    loadPair(slow, write(QStringLiteral("b.pdf"), linesPage({"Cheap operators"})));

    const double mainBefore = support::thisThreadCpuSeconds(), othersBefore = support::otherThreadsCpuSeconds();
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    bool sawWaiting = false;
    ASSERT_TRUE(eventLoopUntil([&] {
        if (w.EditFieldLeft().Text() == DiffWin::pleaseWaitText()) {
            sawWaiting = true;
            EXPECT_EQ(w.EditFieldRight().Text(), DiffWin::pleaseWaitText());
            EXPECT_EQ(w.labelDiffs().text(), QString());
        }
        return w.EditFieldLeft().Text().contains(QStringLiteral("Cheap operators"));
    })) << w.EditFieldLeft().Text().toStdString();
    EXPECT_TRUE(sawWaiting);
    const double mainCpu = support::thisThreadCpuSeconds() - mainBefore;
    const double othersCpu = support::otherThreadsCpuSeconds() - othersBefore;
    RecordProperty("mainCpuMs", int(mainCpu * 1000));
    RecordProperty("othersCpuMs", int(othersCpu * 1000));
    // The reading took its seconds elsewhere; the main thread only set the window up
    // and turned its event loop (reading the page there took all of the reading's time).
    EXPECT_GT(othersCpu, 0.8);
    EXPECT_LT(mainCpu, 0.5 * othersCpu) << "the reading took " << othersCpu << " s elsewhere";
    ASSERT_TRUE(waitForCount(w, QStringLiteral("No text differences detected")));
    EXPECT_EQ(w.EditFieldLeft().Text(), w.PDF1PageText()->getText());
}

// A page that cannot be read says why in its pane, and nothing is compared.
TEST_F(TextDiffsWindowTest, APageThatCannotBeReadSaysWhyInItsPane)
{
    const QString a = write(QStringLiteral("a.pdf"), linesPage({"First"}));
    loadPair(a, write(QStringLiteral("b.pdf"), linesPage({"First"})));
    // Another version on disk than the one shown: its text must not stand for the page's.
    QThread::msleep(20);
    write(QStringLiteral("a.pdf"), linesPage({"Second version", "with more lines"}));
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    const QString because = QStringLiteral("The text of this page could not be read: ");
    ASSERT_TRUE(eventLoopUntil([&] { return w.EditFieldLeft().Text().startsWith(because); }))
        << w.EditFieldLeft().Text().toStdString();
    EXPECT_TRUE(w.EditFieldRight().Text().contains(QStringLiteral("First")));
    EXPECT_EQ(w.labelDiffs().text(), QString());
    EXPECT_EQ(w.PDF1PageText(), nullptr);
}
