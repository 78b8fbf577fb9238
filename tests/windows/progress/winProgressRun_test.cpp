// The progress dialog over real all-pages checks with the real report: the bar pair by
// pair, the close at completion amid other observers, the report then whole; a cancel
// from each place that cancels, the repeated cancellation, a document file gone before
// the run, and a new run on a dialog left open after a cancel.
#include "ProgressTestSupport.h"

#include "platform/pdflib/PdfDocument.h"
#include "MainThreadReadWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// Counts what it is told; subscribed after the dialog, it is told before it.
struct CountingObserver : ifPDFRasterizationObserver {
    int progress = 0, complete = 0, cancelled = 0;
    void autoCheckProgress(qint64, qint64, double, qint64, qint64) override { ++progress; }
    void autoCheckComplete(const std::vector<double> &) override { ++complete; }
    void autoCheckCancelled(bool) override { ++cancelled; }
};

class ProgressRun : public ProgressTest {
protected:
    void loadPages(int count) { loadPair(write("a.pdf", textPages(count)), write("b.pdf", textPages(count, {2}))); }

    // The dialog's look at each progress, as the observer told after it sees it.
    void watchTheBar()
    {
        observer.onEvent = [this](const QString &e) {
            if (e.startsWith("autoCheckProgress") && dialog)
                seen.push_back(lookOf(*dialog));
        };
    }

    // Once pair k has been told, from the event loop as a click comes.
    void atPair(int k, std::function<void()> step)
    {
        observer.onEvent = [this, k, step](const QString &e) {
            if (e == QStringLiteral("autoCheckProgress %1").arg(k))
                QTimer::singleShot(0, step);
        };
    }

    bool waitForCancelled()
    {
        return waitFor([this] { return dialog && dialog->Label1()->text() == "Process cancelled"; });
    }

    std::vector<ProgressLook> seen;
};

}  // namespace

TEST_F(ProgressRun, TheBarCountsThePairsAndTheDialogClosesAtCompletionWithTheReportWhole)
{
    loadPages(4);
    observer.reset();
    CountingObserver before;
    watchTheBar();
    const QString report = dir.filePath("Results.pdf");
    winProgress &d = startExport(report);
    coordinator->subscribe(&before);
    // Nothing is told before the caller returns to the event loop.
    EXPECT_EQ(lookOf(d), (ProgressLook{"Exporting results for all pages.", 0, 100, true, false}));
    EXPECT_TRUE(coordinator->AutocheckInProgress());

    ASSERT_TRUE(waitFor([this] { return observer.count("autoCheckComplete") > 0; })) << qPrintable(observer.events.join(", "));
    const std::vector<ProgressLook> expected = {{"Exporting results for all pages.", 1, 4, true, false},
                                                {"Exporting results for all pages.", 2, 4, true, false},
                                                {"Exporting results for all pages.", 3, 4, true, false},
                                                {"Exporting results for all pages.", 4, 4, true, false}};
    EXPECT_EQ(seen, expected);
    // Closed inside the completion's walk: both other observers told once each.
    EXPECT_EQ(observer.count("autoCheckComplete"), 1);
    EXPECT_EQ(before.complete, 1);
    EXPECT_EQ(before.progress, 4);
    EXPECT_EQ(coordinator->subscriberCount(), 2);
    EXPECT_TRUE(dialogGone());
    settle();
    EXPECT_EQ(observer.count("autoCheckComplete"), 1);
    EXPECT_EQ(before.complete, 1);
    ASSERT_TRUE(QFileInfo(report).isFile());
    EXPECT_EQ(support::ownRead([&] { return pdflib::Document::open(report.toStdString()).pageCount(); }), 4);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
    coordinator->unSubscribe(&before);
}

TEST_F(ProgressRun, AOnePairRunFillsTheBarAndCloses)
{
    loadPages(1);
    watchTheBar();
    startExport(dir.filePath("One.pdf"));
    ASSERT_TRUE(waitFor([this] { return dialogGone(); }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value, 1);
    EXPECT_EQ(seen[0].maximum, 1);
}

TEST_F(ProgressRun, EveryCancelGivesTheSameNoticeAndNoFurtherPairs)
{
    // The dialog's own Cancel, the all-pages check window's, clearing the comparison
    // (true) and quitting (true).
    const struct {
        const char *name;
        std::function<void()> cancel;
    } cases[] = {
        {"Cancel", [this] { click(cancelButton(*dialog)); }},
        {"the check window", [this] { coordinator->cancelAutoCheck(false); }},
        {"quit", [this] { coordinator->cancelAutoCheck(true); }},
        {"clear", [this] { coordinator->clear(true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadPages(12);
        observer.reset();
        bool cancelled = false;
        atPair(2, [&] {
            c.cancel();
            cancelled = true;
        });
        startExport(dir.filePath(QString("Cancelled by %1.pdf").arg(c.name)));
        ASSERT_TRUE(waitFor([&] { return cancelled; }));
        ASSERT_TRUE(dialog);
        // Bar at 0, its maximum kept.
        EXPECT_EQ(lookOf(*dialog), (ProgressLook{"Process cancelled", 0, 12, false, true}));
        const qsizetype told = observer.progress.size();
        settle();
        EXPECT_EQ(observer.progress.size(), told) << "no pair after the cancel";
        EXPECT_LT(told, 12);
        EXPECT_EQ(observer.count("autoCheckComplete"), 0);
        // The repeated cancellation changes nothing; OK closes.
        dialog->autoCheckCancelled(false);
        EXPECT_EQ(lookOf(*dialog), (ProgressLook{"Process cancelled", 0, 12, false, true}));
        EXPECT_TRUE(dialog->isVisible());
        click(okButton(*dialog));
        EXPECT_TRUE(dialogGone());
        EXPECT_EQ(coordinator->subscriberCount(), 1);
    }
}

TEST_F(ProgressRun, ANewRunOnADialogLeftOpenAfterACancelStartsAfresh)
{
    loadPages(6);
    atPair(1, [this] { click(cancelButton(*dialog)); });
    winProgress &d = startExport(dir.filePath("First.pdf"));
    ASSERT_TRUE(waitForCancelled());
    settle();
    ASSERT_EQ(lookOf(d), (ProgressLook{"Process cancelled", 0, 6, false, true}));

    observer.reset();
    watchTheBar();
    winProgress &again = startExport(dir.filePath("Second.pdf"));
    EXPECT_EQ(&again, &d);
    EXPECT_EQ(lookOf(d), (ProgressLook{"Exporting results for all pages.", 0, 6, true, false}))
        << "the old maximum at 0 until the first pair";
    ASSERT_TRUE(waitFor([this] { return dialogGone(); }));
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.front(), (ProgressLook{"Exporting results for all pages.", 1, 6, true, false}));
    EXPECT_EQ(observer.count("autoCheckComplete"), 1);
    EXPECT_EQ(support::ownRead([&] { return pdflib::Document::open(dir.filePath("Second.pdf").toStdString()).pageCount(); }), 6);
}

TEST_F(ProgressRun, ADocumentFileGoneBeforeTheRunLeavesAWayOut)
{
    loadPages(3);
    observer.reset();
    ASSERT_TRUE(QFile::remove(dir.filePath("b.pdf")));
    winProgress &d = startExport(dir.filePath("Gone.pdf"));
    // The coordinator cannot open it again and cancels at once: the notice, and OK.
    EXPECT_EQ(lookOf(d), (ProgressLook{"Process cancelled", 0, 100, false, true}));
    settle();
    EXPECT_EQ(observer.events, QStringList{"autoCheckCancelled 0"});
    click(okButton(d));
    EXPECT_TRUE(dialogGone());
}

TEST_F(ProgressRun, TheBarShowsKOfNAndACancelSaysWhereThePartialReportIsAndWhatItHolds)
{
    loadPages(12);
    observer.reset();
    QStringList barTexts;
    bool cancelled = false;
    observer.onEvent = [&](const QString &e) {
        if (!e.startsWith("autoCheckProgress") || !dialog)
            return;
        barTexts << (dialog->ProgressBar1()->isTextVisible() ? dialog->ProgressBar1()->text() : QString());
        if (e == "autoCheckProgress 3")
            QTimer::singleShot(0, [&] {
                click(cancelButton(*dialog));
                cancelled = true;
            });
    };
    const QString report = dir.filePath("Cancelled.pdf");
    winProgress &d = startExport(report);
    EXPECT_FALSE(d.ProgressBar1()->isTextVisible()) << "no count before the check has told one";
    ASSERT_TRUE(waitFor([&] { return cancelled; }));
    ASSERT_GE(barTexts.size(), 3);
    EXPECT_EQ(barTexts.mid(0, 3), (QStringList{"1 of 12", "2 of 12", "3 of 12"}));

    EXPECT_EQ(d.Label1()->text(), "Process cancelled");
    EXPECT_FALSE(d.ProgressBar1()->isTextVisible());
    ASSERT_TRUE(QFileInfo(report).isFile());
    // One report page a pair in the quadrant layout, and the page that says it stops short.
    const int pairs = support::ownRead([&] { return pdflib::Document::open(report.toStdString()).pageCount(); }) - 1;
    EXPECT_GE(pairs, 3);
    EXPECT_LT(pairs, 12);
    ASSERT_TRUE(d.LabelPartialReport()->isVisible());
    // A path too long for the note's line keeps its start and its name there (how long
    // the temporary folder's name is depends on the run), and the tip holds it whole.
    const QString path = QDir::toNativeSeparators(report);
    EXPECT_EQ(d.LabelPartialReport()->toolTip(), path);
    EXPECT_EQ(d.LabelPartialReport()->text(),
              QStringLiteral("A partial report of the first %1 of 12 page pairs was written to:\n%2")
                  .arg(pairs)
                  .arg(d.LabelPartialReport()->fontMetrics().elidedText(path, Qt::ElideMiddle, 353 - 8)));
    // The note has room of its own: nothing of the form lies under it.
    const QRect note = d.LabelPartialReport()->geometry();
    EXPECT_FALSE(note.intersects(d.Label1()->geometry()));
    EXPECT_FALSE(note.intersects(d.ProgressBar1()->geometry()));
    EXPECT_FALSE(note.intersects(d.containerOKCancel1()->geometry()));
    EXPECT_TRUE(d.rect().contains(d.containerOKCancel1()->geometry()));

    // A new run has no note, and a cancelled run whose report could not be written none either.
    observer.reset();
    cancelled = false;
    atPair(1, [&] {
        click(cancelButton(*dialog));
        cancelled = true;
    });
    startExport(dir.filePath("missing/Cancelled.pdf"));
    EXPECT_FALSE(d.LabelPartialReport()->isVisible());
    ASSERT_TRUE(waitFor([&] { return cancelled; }));
    EXPECT_EQ(d.Label1()->text(), "Process cancelled");
    EXPECT_FALSE(d.LabelPartialReport()->isVisible());
    EXPECT_EQ(alerts.filter("The report could not be written.").size(), 1) << qPrintable(alerts.join('\n'));
}
