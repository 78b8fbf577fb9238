// The page texts are read off the main thread: while a page's text is being read (held
// here at a gate until the test has looked), the panes say "Please wait…" and the main
// thread reads nothing of the documents; the text shows once it has come.
#include "TextDiffsTestSupport.h"

#include "EventLoopWait.h"
#include "MainThreadReadWatch.h"
#include "platform/pdflib/PdfWorkGate.h"

namespace {

// Work on other threads may take long on a busy machine: only a standstill ends the wait.
bool eventLoopUntil(const std::function<bool()> &condition) { return testsupport::waitIdlyForWork(condition, 10000); }

// Nothing under way elsewhere while the reading is held: a wait with an upper bound only.
constexpr int kHeldMs = 60000;

}  // namespace

TEST_F(TextDiffsWindowTest, APageWhoseTextIsStillComingIsReadOffTheMainThreadWhileThePanesSayPleaseWait)
{
    loadPair(write(QStringLiteral("a.pdf"), linesPage({"Slow text"})),
             write(QStringLiteral("b.pdf"), linesPage({"Slow text"})));

    const support::MainThreadReadWatch reads;
    pdflib::WorkGate texts(pdflib::GatedWork::Text);
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    ASSERT_TRUE(testsupport::waitFor([&] { return texts.held() > 0; }, kHeldMs)) << "no text read began";
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return w.EditFieldLeft().Text() == DiffWin::pleaseWaitText() &&
                   w.EditFieldRight().Text() == DiffWin::pleaseWaitText();
        },
        kHeldMs))
        << w.EditFieldLeft().Text().toStdString();
    EXPECT_EQ(w.labelDiffs().text(), QString());
    texts.open();
    ASSERT_TRUE(eventLoopUntil([&] { return w.EditFieldLeft().Text().contains(QStringLiteral("Slow text")); }))
        << w.EditFieldLeft().Text().toStdString();
    ASSERT_TRUE(waitForCount(w, QStringLiteral("No text differences detected")));
    EXPECT_EQ(w.EditFieldLeft().Text(), w.PDF1PageText()->getText());
    EXPECT_EQ(reads.outside(), 0) << reads.what();
    EXPECT_EQ(reads.containing("textRecords"), 0) << reads.what();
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

// An answer already on its way when the pair it was read for is left (the window
// cleared between the answer's post and its delivery) stands for no pair any more: it
// is dropped, and what it says is never shown.
TEST_F(TextDiffsWindowTest, AnAnswerThatComesAfterItsPairWasLeftIsDropped)
{
    const QString a = write(QStringLiteral("a.pdf"), linesPage({"First"}));
    loadPair(a, write(QStringLiteral("b.pdf"), linesPage({"First"})));
    // Another version on disk than the one shown: the answer says the page cannot be
    // read, which the window shows as it is delivered.
    QThread::msleep(20);
    write(QStringLiteral("a.pdf"), linesPage({"Second version"}));

    pdflib::WorkGate texts(pdflib::GatedWork::Text);
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    ASSERT_TRUE(testsupport::waitFor([&] { return texts.held() > 0; }, kHeldMs)) << "no text read began";

    // The window is cleared just before the next call posted to it is delivered: the
    // answer, or one ahead of it.
    struct ClearBeforeAnswer : QObject {
        DiffWin *window;
        bool cleared = false;
        bool eventFilter(QObject *target, QEvent *e) override
        {
            if (target == window && e->type() == QEvent::MetaCall && !cleared) {
                cleared = true;
                window->clear();
            }
            return false;
        }
    } clearing;
    clearing.window = &w;
    w.installEventFilter(&clearing);
    texts.open();
    const bool delivered = eventLoopUntil([&] { return clearing.cleared; });
    QCoreApplication::processEvents();
    w.removeEventFilter(&clearing);
    ASSERT_TRUE(delivered) << "no answer came";
    EXPECT_EQ(w.EditFieldLeft().Text(), QString());
    EXPECT_EQ(w.EditFieldRight().Text(), QString());
}
