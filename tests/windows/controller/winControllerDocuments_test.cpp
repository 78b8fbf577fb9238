// Choosing the two documents in the control window (loading, drops, the Browse
// buttons) and moving through the page pairs, on the real coordinator.
#include "ControllerTestSupport.h"
#include "windows/autocheck/AutoCheckListModel.h"
#include "windows/autocheck/winAutoCheck.h"
#include "windows/clsFloatingWindows.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

using ControllerDocuments = ControllerTest;

std::unique_ptr<QMimeData> filesData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << (p.startsWith("http") ? QUrl(p) : QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
}

// Whether the box takes the drag as it enters, and then the drop itself.
bool dropOnto(QWidget *box, const QMimeData &data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    return drop.isAccepted();
}

}  // namespace

TEST_F(ControllerDocuments, LoadingNamesTheDocumentsAndFollowsThePageCount)
{
    winController &w = window();
    const QString a = write("first.pdf", textPages(3));
    w.loadPDF1(a);
    EXPECT_EQ(w.stPath1()->text(), QString("first.pdf"));
    EXPECT_EQ(w.GroupBox1()->toolTip(), QDir::toNativeSeparators(QFileInfo(a).absoluteFilePath()));
    EXPECT_EQ(w.stPath2()->text(), QString("Select a PDF..."));
    EXPECT_FALSE(w.contPageSelector1()->myBevelButton1()->isEnabled()) << "no page pair yet";

    w.loadPDF2(write("second.pdf", textPages(2)));
    EXPECT_EQ(w.stPath2()->text(), QString("second.pdf"));
    EXPECT_TRUE(w.contPageSelector1()->myBevelButton1()->isEnabled());
    EXPECT_EQ(w.contPageSelector1()->myBevelButton1()->listCount(), 2);
    EXPECT_EQ(w.contPageSelector1()->myBevelButton1()->getListIndex(), 0);
    ASSERT_TRUE(waitForDifference());
    settle();
    // The buttons follow the first picture of the pair.
    EXPECT_TRUE(w.pbClear()->isEnabled());

    // No file: nothing named changes, a running check is stopped.
    coordinator->setAutocheckInProgress(true);
    observer.reset();
    w.loadPDF2(std::nullopt);
    EXPECT_EQ(w.stPath2()->text(), QString("second.pdf"));
    EXPECT_TRUE(coordinator->getPDFsValid());
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    EXPECT_EQ(observer.count("autoCheckCancelled 1"), 1);
}

TEST_F(ControllerDocuments, ARefusedFileLeavesTheLabelNamingWhatIsLoaded)
{
    winController &w = window();
    w.loadPDF1(write("good.pdf", textPages(1)));
    const QString bad = dir.filePath("bad.pdf");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a document at all");
    }
    w.loadPDF1(bad);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the coordinator's alerts come after its step
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("bad.pdf is either not a PDF file, or cannot be read.")) << qPrintable(alerts[0]);
    EXPECT_EQ(w.stPath1()->text(), QString("good.pdf"));
    EXPECT_TRUE(w.GroupBox1()->toolTip().endsWith("good.pdf"));

    // A long name keeps its start and its end.
    const QString longName = "a-very-long-name-of-a-proof-from-the-printer-second-round-final.pdf";
    w.loadPDF1(write(longName, textPages(1)));
    const QString shown = w.stPath1()->text();
    EXPECT_LE(w.stPath1()->fontMetrics().horizontalAdvance(shown), w.stPath1()->width());
    EXPECT_TRUE(shown.startsWith("a-very") && shown.endsWith("final.pdf")) << qPrintable(shown);
    EXPECT_TRUE(w.GroupBox1()->toolTip().endsWith(longName));

    // Refused with nothing loaded before: the label still asks for a document.
    w.loadPDF2(bad);
    EXPECT_EQ(w.stPath2()->text(), QString("Select a PDF..."));
    EXPECT_EQ(w.GroupBox2()->toolTip(), QString());
}

// After a check of all pages, a truncated PDF chosen by Browse for PDF 1 is refused and
// changes nothing: the slots hold the same documents, and Document Check keeps its rows
// and its status line. A file that is taken ends that check.
TEST_F(ControllerDocuments, ARefusedFileAfterACheckLeavesTheCheckAsItWas)
{
    winController &w = window();
    const QString a = write("a.pdf", textPages(4));
    const QString b = write("b.pdf", textPages(4, {2}));
    w.loadPDF1(a);
    w.loadPDF2(b);
    ASSERT_TRUE(waitForDifference());
    settle();
    clsFloatingWindows floating(coordinator.get());
    floating.showAutoCheckWindow(ifFloatingWindowsRole::Show::Again);
    winAutoCheck &check = *floating.autoCheck().existingWindow();
    w.pbAutocheck()->click();
    ASSERT_TRUE(waitFor([&] { return check.stCurrentPage()->text() == "Idle"; }));
    settle();
    const auto listed = [&check] {
        QStringList rows;
        for (int r = 0; r < check.rows()->rowCount(); ++r)
            rows << QStringLiteral("%1 %2 %3").arg(check.rows()->cellText(r, 0), check.rows()->cellText(r, 1),
                                                   check.rows()->cellText(r, 2));
        return rows;
    };
    const QStringList before = listed();
    ASSERT_EQ(before.size(), 4);

    // Cut short after its header: no page is left to find.
    const QString truncated = dir.filePath("truncated.pdf");
    {
        QFile whole(a), cut(truncated);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(40));
    }
    w.setFileChooser([&](QWidget *, const QString &, const QString &) { return truncated; });
    alerts.clear();
    w.PushButton3()->click();
    // A file without its cross-reference table may take long to read: it is read aside.
    ASSERT_TRUE(waitFor([&] { return !alerts.isEmpty() && !coordinator->isOpening(); }));
    // A cancel reaches the window by a timer of its own: none is left to fire.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<QTimer *> timers = check.findChildren<QTimer *>();
        return std::none_of(timers.begin(), timers.end(), [](const QTimer *t) {
            return t->isActive() && t->objectName().startsWith(QLatin1String("TimerHandle"));
        });
    }, 10000));
    settle();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("truncated.pdf is either not a PDF file, or cannot be read.")) << qPrintable(alerts[0]);
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF2FolderItem(), QFileInfo(b).absoluteFilePath());
    EXPECT_EQ(w.stPath1()->text(), QString("a.pdf"));
    EXPECT_EQ(listed().join("; "), before.join("; "));
    EXPECT_EQ(check.stCurrentPage()->text(), QString("Idle"));

    w.setFileChooser([&](QWidget *, const QString &, const QString &) { return b; });
    w.PushButton3()->click();
    EXPECT_TRUE(waitFor([&] { return check.rows()->rowCount() == 0; })) << "the rows of the documents replaced stay";
    settle();
}

TEST_F(ControllerDocuments, DropsTakeTheFirstLocalPdfAndTellOfOthers)
{
    winController &w = window();
    const QString a = write("a.pdf", textPages(1));
    const QString b = write("b.pdf", textPages(1));
    const QString fake = dir.filePath("fake.pdf");
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text");
    }
    QFile(a).copy(dir.filePath("art.ai"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));

    // Several files: only the first, as PDF 1.
    EXPECT_TRUE(dropOnto(w.GroupBox1(), *filesData({a, b, fake})));
    EXPECT_EQ(QFileInfo(coordinator->getPDF1FolderItem()).fileName(), QString("a.pdf"));
    EXPECT_EQ(w.stPath1()->text(), QString("a.pdf"));
    EXPECT_FALSE(coordinator->getPDF2());

    // Refused as they enter: another type, a folder, a remote file, no file at all.
    EXPECT_FALSE(dropOnto(w.GroupBox2(), *filesData({dir.filePath("art.ai")})));
    EXPECT_FALSE(dropOnto(w.GroupBox2(), *filesData({dir.filePath("folder.pdf")})));
    EXPECT_FALSE(dropOnto(w.GroupBox2(), *filesData({"https://example.com/x.pdf"})));
    QMimeData text;
    text.setText("a.pdf");
    EXPECT_FALSE(dropOnto(w.GroupBox2(), text));
    EXPECT_TRUE(alerts.isEmpty());

    // Named as a PDF but it is none: "Oops", and nothing is loaded.
    EXPECT_TRUE(dropOnto(w.GroupBox2(), *filesData({fake})));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0], QString("Oops | fake.pdf doesn't appear to be a PDF file."));
    EXPECT_FALSE(coordinator->getPDF2());
    EXPECT_EQ(w.stPath2()->text(), QString("Select a PDF..."));
}

TEST_F(ControllerDocuments, BrowseStartsInTheLastFolderAndLoadsTheChosenFile)
{
    winController &w = window();
    const QString a = write("a.pdf", textPages(2));
    struct Asked {
        QString title, folder;
    };
    std::vector<Asked> asked;
    QString answer;
    w.setFileChooser([&](QWidget *, const QString &title, const QString &folder) {
        asked.push_back({title, folder});
        return answer;
    });

    // Cancelled, with a remembered folder that has gone: the dialog starts anywhere,
    // nothing is loaded and the folder stays remembered.
    modV4Globals::gLastUsedSourceFolder1 = dir.filePath("gone");
    w.PushButton3()->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QString("Select PDF file 1"));
    EXPECT_EQ(asked[0].folder, QString());
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder1, dir.filePath("gone"));
    EXPECT_EQ(w.stPath1()->text(), QString("Select a PDF..."));
    EXPECT_EQ(shell.calls, QStringList({"showHideFloaters 0", "showHideFloaters 1"}));

    answer = a;
    w.PushButton4()->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].title, QString("Select PDF file 2"));
    EXPECT_EQ(w.stPath2()->text(), QString("a.pdf"));
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder2, QFileInfo(a).absolutePath());
    // The next dialog for it starts there.
    answer.clear();
    w.PushButton4()->click();
    EXPECT_EQ(asked[2].folder, QFileInfo(a).absolutePath());
}

TEST_F(ControllerDocuments, ThePageSelectorMovesTheComparisonAndFollowsIt)
{
    winController &w = window();
    loadPairThroughWindow(3);
    contPageSelector *selector = w.contPageSelector1();
    EXPECT_EQ(coordinator->getCurrentPage(), 1);

    // Asking for the page already shown starts nothing.
    observer.reset();
    w.contPageSelector1_valueChanged(1);
    EXPECT_EQ(observer.count("rasterizationBegun"), 0);

    QTest::mouseClick(selector->myButtonForward(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(coordinator->getCurrentPage(), 2);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(selector->myBevelButton1()->getListIndex(), 1) << "the list shows page 2";

    w.MoveLast();
    EXPECT_EQ(coordinator->getCurrentPage(), 3);
    w.MoveNext();
    EXPECT_EQ(coordinator->getCurrentPage(), 3);
    w.MoveFirst();
    w.MovePrevious();
    EXPECT_EQ(coordinator->getCurrentPage(), 1);
    settle();
}
