// Loading both documents, the rendering cycle, stale rounds and refused files.
#include "CoordinatorTestSupport.h"
#include "../../model/LogCapture.h"
#include "Watchdog.h"
#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/ManyLayersFixture.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/context/PdfDocumentBudget.h"
#include "MainThreadReadWatch.h"

#include <QFile>

TEST_F(CoordinatorTest, LoadingBothDocumentsRendersComparesAndNotifiesInOrder)
{
    const QString a = write("a.pdf", textPages(3));
    const QString b = write("b.pdf", textPages(3, {1}));

    coordinator->setPDF1(a);
    EXPECT_EQ(observer.events, QStringList{"updatePageMapping"});
    EXPECT_FALSE(coordinator->getPDFsValid());
    EXPECT_EQ(coordinator->getNumPages(), 0);

    observer.reset();
    coordinator->setPDF2(b);
    // Everything the page change sends comes before the first picture.
    EXPECT_EQ(observer.events, (QStringList{"pdfLoaded 1 doc", "pdfLoaded 2 doc", "rasterizationBegun", "newPage",
                                            "updatePageMapping"}));
    ASSERT_TRUE(waitForDifference());
    settle();

    // Both pictures, then the difference started by the second of them.
    ASSERT_EQ(observer.results.size(), 3u);
    EXPECT_EQ(observer.results[2].mType, ResultType::kDifference);
    EXPECT_NE(observer.results[0].mType, observer.results[1].mType);
    EXPECT_FALSE(coordinator->getP1().isNull());
    EXPECT_FALSE(coordinator->getP2().isNull());
    EXPECT_FALSE(coordinator->getPDiff(false).isNull());
    EXPECT_GT(coordinator->getNumDiffPixels(), 0);
    EXPECT_GT(coordinator->getPercentDiffPixels(), 0.0);
    EXPECT_LT(coordinator->getPercentDiffPixels(), 1.0);
    EXPECT_EQ(coordinator->getCurrentPageNum(), 1);
    EXPECT_EQ(coordinator->getNumPages(), 3);
    EXPECT_EQ(coordinator->getPDF1TotalPageCount(), 3);
    EXPECT_NE(coordinator->getPDF1PageObject(), nullptr);
    EXPECT_NE(coordinator->getPDF1DisplayedPageBoxes(), nullptr);
    // One 72 ppi Letter page.
    EXPECT_EQ(coordinator->getP1().size(), QSize(612, 792));
}

TEST_F(CoordinatorTest, IdenticalPagesGiveNoDifference)
{
    const QString a = write("a.pdf", textPages(2));
    loadPair(a, a);
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
    EXPECT_EQ(coordinator->getPercentDiffPixels(), 0.0);
    EXPECT_FALSE(coordinator->differenceFailed());
}

TEST_F(CoordinatorTest, NavigationStaysWithinTheComparablePairs)
{
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(3)));
    EXPECT_EQ(coordinator->getNumPages(), 3);
    EXPECT_EQ(coordinator->getActualPageNumPDF2(4), -1);
    coordinator->moveLast();
    EXPECT_EQ(coordinator->getCurrentPage(), 3);
    observer.reset();
    coordinator->moveNext();
    EXPECT_TRUE(observer.events.isEmpty());
    coordinator->moveFirst();
    EXPECT_EQ(coordinator->getCurrentPage(), 1);
    observer.reset();
    coordinator->movePrevious();
    EXPECT_TRUE(observer.events.isEmpty());
    // A number outside the maps is brought into them, never imported as it stands.
    coordinator->setPage(9);
    EXPECT_EQ(coordinator->getCurrentPage(), 3);
    coordinator->setPage(-2);
    EXPECT_EQ(coordinator->getCurrentPage(), 1);
    settle();
}

TEST_F(CoordinatorTest, MapsWithoutAPairClearThePicturesAndFigures)
{
    loadPair(write("a.pdf", textPages(2)), write("b.pdf", textPages(2, {1})));
    ASSERT_GT(coordinator->getNumDiffPixels(), 0);
    coordinator->getPDF1()->getPageMap()->setVirtualPages(std::make_shared<clsVirtualPageList>());
    observer.reset();
    coordinator->setPage(1);
    EXPECT_EQ(coordinator->getNumPages(), 0);
    EXPECT_TRUE(coordinator->getP1().isNull());
    EXPECT_TRUE(coordinator->getP2().isNull());
    EXPECT_TRUE(coordinator->getPDiff(false).isNull());
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
    EXPECT_EQ(coordinator->getPercentDiffPixels(), 0.0);
    EXPECT_EQ(observer.events, QStringList{"clear"});
    settle();
    EXPECT_TRUE(coordinator->getP1().isNull());
}

TEST_F(CoordinatorTest, OnlyTheLatestRoundIsShown)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3, {2})));
    observer.reset();
    // Two page changes before any result: the first round's pictures come late and
    // must not be shown for page 3.
    coordinator->setPage(2);
    coordinator->setPage(3);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(observer.count("picReady 1"), 1);
    EXPECT_EQ(observer.count("picReady 2"), 1);
    EXPECT_EQ(observer.count("picReady 3"), 1);
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);  // page 3 does not differ

    // A result of an old round handed in late is dropped without a word.
    observer.reset();
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    clsRasterizationResult late(ResultType::kPDF1Page, red, QString(), 0, nullptr, 0, 0);
    late.mGeneration = 1;
    coordinator->picReady(late);
    clsRasterizationResult lateDiff(ResultType::kDifference, red, QString(), 0, nullptr, 0, 100);
    lateDiff.mGeneration = 2;
    coordinator->picReady(lateDiff);
    settle();
    EXPECT_TRUE(observer.events.isEmpty());
    EXPECT_NE(coordinator->getP1().size(), red.size());
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
}

TEST_F(CoordinatorTest, PickerResultsOnlyMoveTheirOwnCentres)
{
    loadPair(write("a.pdf", textPages(1)), write("b.pdf", textPages(1)));
    const double centre = coordinator->PDF1VectorCenterX;
    observer.reset();
    clsRasterizationResult pick(ResultType::kCompareRectPDF1, QImage(4, 4, QImage::Format_RGB32), "picker", 0,
                                nullptr, 0, 0);
    pick.mVectorCenterX = 11;
    pick.mVectorCenterY = 22;
    coordinator->picReady(pick);
    settle();
    EXPECT_EQ(observer.events, QStringList{"picReady 13"});
    EXPECT_EQ(coordinator->PDF1VectorCenterX_Temp, 11);
    EXPECT_EQ(coordinator->PDF1VectorCenterY_Temp, 22);
    EXPECT_EQ(coordinator->PDF1VectorCenterX, centre);
    EXPECT_EQ(coordinator->PDF1VectorOffsetX(), 0);
}

TEST_F(CoordinatorTest, RefusedFilesKeepTheSlotAndSayWhy)
{
    const QString good = write("good.pdf", textPages(2));
    coordinator->setPDF1(good);
    const auto kept = coordinator->getPDF1();

    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
    };
    const std::vector<Case> cases = {
        {"text.pdf", PdfFixture::writeNotPdf},
        {"damaged.pdf", PdfFixture::writeDamaged},
        {"locked.pdf", PdfFixture::writeEncrypted},
        {"empty.pdf", PdfFixture::writeEmpty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        observer.reset();
        const QString path = dir.filePath(c.name);
        c.make(path);
        coordinator->setPDF1(path);
        // A damaged file may be guessed to take long, and is then read on a thread of its own.
        ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening(); }));
        showAlerts();
        ASSERT_EQ(alerts.size(), 1);
        // The reason, where one is known, follows.
        EXPECT_TRUE(alerts[0].startsWith(QString(c.name) +
                                         " is either not a PDF file, or cannot be read. | PDF 1 could not be opened."))
            << alerts[0].toStdString();
        EXPECT_EQ(coordinator->getPDF1(), kept);
        EXPECT_TRUE(observer.events.isEmpty());
    }
    alerts.clear();
    coordinator->setPDF2(dir.filePath("missing.pdf"));
    EXPECT_TRUE(alerts.isEmpty()) << "shown inside the coordinator's own step";
    showAlerts();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(coordinator->getPDF2(), nullptr);
}

TEST_F(CoordinatorTest, ContentDecidesWhatIsAPdfAndACustomBoxFallsBack)
{
    clsPDFRasterParams p = coordinator->getRasterParamsClone();
    p.setPdfBox2Rasterize(5);
    coordinator->setRasterParams(p, false);
    observer.reset();
    coordinator->setPDF1(QString());
    EXPECT_EQ(coordinator->getRasterParams().pdfBox2Rasterize(), 4);
    EXPECT_TRUE(alerts.isEmpty());
    // The control window is told once, so it does not go on showing the custom box.
    EXPECT_EQ(observer.events, QStringList{"paramsChanged"});
    observer.reset();
    coordinator->setPDF1(QString());
    EXPECT_TRUE(observer.events.isEmpty());

    const QString named = dir.filePath("really-a-pdf.txt");
    PdfFixture::writeFixture(named, textPages(1));
    coordinator->setPDF1(named);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_NE(coordinator->getPDF1(), nullptr);
    EXPECT_EQ(coordinator->getThumbnailFolder(3), QString());
    EXPECT_FALSE(coordinator->getThumbnailFolder(1).isEmpty());
}

TEST_F(CoordinatorTest, ClearDropsPicturesAndOptionallyTheDocuments)
{
    loadPair(write("a.pdf", textPages(1)), write("b.pdf", textPages(1, {1})));
    const qint64 count = coordinator->getNumDiffPixels();
    observer.reset();
    coordinator->clear(false);
    EXPECT_EQ(observer.events, QStringList{"clear"});
    EXPECT_TRUE(coordinator->getP1().isNull());
    EXPECT_TRUE(coordinator->getPDFsValid());
    EXPECT_EQ(coordinator->getNumDiffPixels(), count);
    coordinator->clear(true);
    EXPECT_FALSE(coordinator->getPDFsValid());
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QString());
    observer.reset();
    coordinator->DoRasterize();
    EXPECT_TRUE(observer.events.isEmpty());
}

TEST_F(CoordinatorTest, AFileChangedOnDiskIsOpenedAgainBeforeItsPagesAreShown)
{
    const QString a = write("a.pdf", textPages(2));
    loadPair(a, write("b.pdf", textPages(3)));
    coordinator->setPage(2);
    settle();
    ASSERT_EQ(coordinator->getPDF1TotalPageCount(), 2);

    // Re-exported under the same name with a third page.
    write("a.pdf", textPages(3, {3}));
    LogCapture log;
    observer.reset();
    coordinator->setPage(3);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(coordinator->getPDF1TotalPageCount(), 3);  // the page map is the new file's
    EXPECT_EQ(coordinator->getCurrentPage(), 3);
    EXPECT_TRUE(log.contains("clsRasterizationManager.setPage - "));
    EXPECT_TRUE(log.contains("a.pdf changed on disk since it was opened; opening it again"));
    EXPECT_EQ(observer.count("picReady 1 failed"), 0);
    EXPECT_GT(coordinator->getNumDiffPixels(), 0);  // page 3 differs in the new version

    // Nothing changed since: no second reload.
    const auto pdf = coordinator->getPDF1();
    coordinator->DoRasterize();
    settle();
    EXPECT_EQ(coordinator->getPDF1(), pdf);
}

namespace {
struct UnwrittenReport : ifAutocheckReport {
    int pages = 0, closed = 0;
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &, const QImage &, const QImage &,
                                       const QImage &, const QString &, const QString &, const QString &,
                                       const QString &, const clsPDFRasterParams &, const clsPDFDifferenceParams &,
                                       double, qint64) override
    {
        ++pages;
    }
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                       const QString &, const QString &, const clsPDFRasterParams &,
                                       const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                        const QString &, const QString &, const clsPDFRasterParams &,
                                        const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void CloseFile() override { ++closed; }
};
}  // namespace

// The check's start opens the files on this thread: an open that waits for a measure of
// the file that never ends (the last open of that version failed) fails the test within
// seconds, and is let go so that the test ends.
static void checkWithinSeconds(clsRasterizationManager &coordinator, const std::shared_ptr<ifAutocheckReport> &report)
{
    const testsupport::Watchdog dog("the check's start, which opens the files again", std::chrono::seconds(8),
                                    [] { pdflib::detail::endMeasuresUnderWay(); });
    coordinator.doAutocheck({}, report);
}

// The all-pages check reads the files again: one deleted or spoilt since it was opened
// stops it with the alert that names it, never with an empty list and no word, and a
// report asked for is not written (a blank one would replace an earlier report).
TEST_F(CoordinatorTest, ACheckOfAFileGoneSinceItWasOpenedSaysWhichAndWhy)
{
    const QString b = write("b.pdf", textPages(2));
    loadPair(write("a.pdf", textPages(2)), b);
    ASSERT_TRUE(QFile::remove(b));
    alerts.clear();
    observer.reset();
    const auto report = std::make_shared<UnwrittenReport>();
    checkWithinSeconds(*coordinator, report);
    settle();
    EXPECT_EQ(observer.count("autoCheckCancelled 0"), 1);
    EXPECT_EQ(report->closed, 0);
    EXPECT_EQ(report->pages, 0);
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().startsWith("b.pdf is either not a PDF file, or cannot be read. | PDF 2 could not be "
                                          "opened. The pages cannot be checked. The file cannot be read"))
        << alerts.first().toStdString();
    EXPECT_TRUE(alerts.first().contains("No such file or directory")) << alerts.first().toStdString();

    // Written over with something that is not a PDF: the reload refuses it, and so does the check.
    // A file without a trailer may take long to open, so the reload reads it on a thread of
    // its own, and the check starts only once that read is over (its end is handed to this
    // thread's event loop): the refusal comes then, not in the call, and is waited for, as
    // the render threads may be idle long before it comes.
    write("b.pdf", textPages(2));
    const QString a = coordinator->getPDF1FolderItem();
    ASSERT_FALSE(a.isEmpty());
    {
        QFile spoilt(a);
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
        spoilt.write("%PDF-1.4\nnot really\n");
    }
    alerts.clear();
    observer.reset();
    checkWithinSeconds(*coordinator, nullptr);
    ASSERT_TRUE(coordinator->isOpening(1)) << "the spoilt file is read again on a thread of its own";
    EXPECT_EQ(observer.count("autoCheckCancelled 0"), 0) << "the check did not wait for the reload";
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening() && observer.count("autoCheckCancelled 0") > 0; }));
    settle();
    EXPECT_EQ(observer.count("autoCheckCancelled 0"), 1);
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    // The reload's refusal, then the check's.
    ASSERT_EQ(alerts.size(), 2) << alerts.join('\n').toStdString();
    EXPECT_TRUE(alerts.first().startsWith("a.pdf is either not a PDF file, or cannot be read. | PDF 1 could not be "
                                          "opened. The file cannot be read"))
        << alerts.first().toStdString();
    EXPECT_TRUE(alerts.last().startsWith("a.pdf is either not a PDF file, or cannot be read. | PDF 1 could not be "
                                         "opened. The pages cannot be checked."))
        << alerts.last().toStdString();
}

// A large file spoilt since it was opened: its reload fails on the opening thread, and the
// check that waited for it is refused without this thread reading that version again
// (its repair would cost the main thread as much as the reload cost the other): the main
// thread opens no document and reads none outside the reads allowed there meanwhile.
TEST_F(CoordinatorTest, ACheckOfALargeFileThatCouldNotBeReopenedIsRefusedUnread)
{
    const QString a = dir.filePath("a.pdf");
    ASSERT_TRUE(PdfFixture::writeManyLayers(a, 12000));
    ASSERT_TRUE(support::ownRead([&] { return pdflib::Document::mayTakeLong(a.toStdString()); }));
    loadPair(a, write("b.pdf", textPages(1)));
    {
        // Objects without a catalog, under a trailer naming them all: the open repairs
        // the whole file before it finds nothing to show.
        QFile spoilt(a);
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
        QByteArray body("%PDF-1.4\n");
        constexpr int kObjects = 200000;
        for (int i = 1; i <= kObjects; ++i)
            body += QByteArray::number(i) + " 0 obj\n<< /N " + QByteArray::number(i) + " >>\nendobj\n";
        body += "trailer\n<< /Size " + QByteArray::number(kObjects + 1) + " >>\nstartxref\n0\n%%EOF\n";
        spoilt.write(body);
    }
    ASSERT_TRUE(support::ownRead([&] { return pdflib::Document::mayTakeLong(a.toStdString()); }));
    alerts.clear();
    observer.reset();
    // What the main thread reads of any document from the check's start to its refusal:
    // counted where the reads enter the library, the same on any machine at any load.
    const support::MainThreadReadWatch reads;
    {
        // The reload's open is held until the test has seen the check wait for it.
        pdflib::WorkGate opens(pdflib::GatedWork::Open);
        coordinator->doAutocheck({}, nullptr);
        ASSERT_TRUE(coordinator->isOpening(1)) << "the changed file is read again on a thread of its own";
        // The gate never holds the main thread: the open held there is the reload's, elsewhere.
        ASSERT_TRUE(opens.waitUntilHeld(60000)) << "the reload never began to read the file";
        EXPECT_EQ(observer.count("autoCheckCancelled 0"), 0) << "the check did not wait for the reload";
        EXPECT_FALSE(coordinator->AutocheckInProgress());
        opens.open();
        ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening() && observer.count("autoCheckCancelled 0") > 0; }));
    }
    EXPECT_EQ(reads.outside(), 0) << "the main thread read: " << reads.what();
    EXPECT_EQ(reads.containing(" in open"), 0) << "the main thread opened a document: " << reads.what();
    settle();
    EXPECT_EQ(observer.count("autoCheckCancelled 0"), 1);
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_TRUE(alerts.last().contains("PDF 1 could not be opened. The pages cannot be checked.") &&
                alerts.last().contains("changed since it was opened"))
        << alerts.join('\n').toStdString();
}

// A page tree that lost kids claiming far more pages than it holds names the missing ones
// in an alert that fits the screen: runs as ranges, and past a few dozen items only their count.
TEST_F(CoordinatorTest, ATreeClaimingBillionsOfPagesNamesThemInAShortList)
{
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>";
    const QString big = dir.filePath("big.pdf");
    PdfFixture::writeRaw(big, {"<< /Type /Catalog /Pages 2 0 R >>",
                               "<< /Type /Pages /Kids [3 0 R 99 0 R] /Count 2000000000 >>", page,
                               PdfFixture::rawStream("0 0 1 rg 72 560 228 40 re f")});
    // Thirty branches that each lose one of the two pages they claim: thirty gaps.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", page,
                                        PdfFixture::rawStream("0 0 1 rg 72 560 228 40 re f")};
    const std::string branch = "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 99 0 R] /Count 2 >>";
    std::string kids;
    for (int i = 0; i < 30; ++i) {
        const int number = int(objects.size()) + 1;
        kids += std::to_string(number) + " 0 R ";
        objects.push_back(branch);
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count 60 >>";
    const QString gaps = dir.filePath("gaps.pdf");
    PdfFixture::writeRaw(gaps, objects);

    alerts.clear();
    coordinator->setPDF1(big);
    coordinator->setPDF2(gaps);
    showAlerts();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0], QStringLiteral("Some pages of big.pdf cannot be read. | Pages 2\u2013%1 of PDF 1 could not "
                                        "be found in the file; they are shown and checked as errors.")
                             .arg(coordinator->getPDF1TotalPageCount()));
    EXPECT_EQ(alerts[1], "Some pages of gaps.pdf cannot be read. | Pages 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, "
                         "26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48 and 6 more of PDF 2 could not be found in "
                         "the file; they are shown and checked as errors.");
}

// A tree whose chain of nodes lists the root again holds the root's own two pages, and
// compares as those; a page nested past the depth the tree is read to is named with it.
TEST_F(CoordinatorTest, ALoopingTreeComparesAsThePagesItHoldsAndADeepPageNamesItsDepth)
{
    const QString chain = dir.filePath("chain.pdf"), below = dir.filePath("below.pdf");
    PdfFixture::writeLoopingChain(chain);
    PdfFixture::writePageBelowDeepTree(below);
    alerts.clear();
    coordinator->setPDF1(chain);
    coordinator->setPDF2(below);  // its 100,000 nodes are read on a thread of their own
    ASSERT_TRUE(waitFor([&] { return coordinator->getPDFsValid() && !coordinator->isOpening(); }));
    showAlerts();
    EXPECT_EQ(coordinator->getPDF1TotalPageCount(), 2);
    EXPECT_EQ(coordinator->getNumPages(), 2);
    EXPECT_EQ(alerts, QStringList{"Some pages of below.pdf cannot be read. | Page 1 of PDF 2 is nested more than 100000 "
                                  "levels deep in the file's page tree; it is shown and checked as errors."});
    // Checked, the pair of that page is an error that says why, as every pair in error does.
    settle();
    observer.reset();
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(1));
    EXPECT_EQ(coordinator->autoCheckPageFailure(1), QStringLiteral("page 1 of PDF 2 cannot be read"));
}

TEST_F(CoordinatorTest, ContentRectanglesArriveAfterThePageChangeAndAreRedrawn)
{
    loadPair(write("a.pdf", textPages(2)), write("b.pdf", textPages(2)));
    observer.reset();
    coordinator->setPage(2);
    // The page change itself leaves the groups with their backdrops only.
    ASSERT_TRUE(coordinator->mPDF1RectGraphics());
    const auto group = coordinator->mPDF1RectGraphics();
    ASSERT_TRUE(waitFor([&] { return coordinator->mPDF1Rects().size() == 1 && coordinator->mPDF2Rects().size() == 1; }));
    settle();
    EXPECT_EQ(coordinator->mPDF1RectGraphics(), group);
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(coordinator->getDynaPDFRectForRectShapeIndex(1, 1), PdfRect(72, 600, 300, 560));
    EXPECT_GE(observer.count("refresh"), 2);  // one per document
}

// A page turn drops the difference of the page before at once, and says at each result
// which of the new page's pictures are still on their way: the difference until it is
// delivered, each page until its own picture is.
TEST_F(CoordinatorTest, ATurnDropsTheDifferenceBeforeAndSaysWhatIsStillComing)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3, {1, 2, 3})));
    ASSERT_FALSE(coordinator->getPDiff(false).isNull());
    ASSERT_FALSE(coordinator->isPictureComing(ResultType::kDifference));

    const auto coming = [&] {
        QString s;
        for (const qint64 type : {ResultType::kPDF1Page, ResultType::kPDF2Page, ResultType::kDifference})
            s += coordinator->isPictureComing(type) ? QLatin1Char('c') : QLatin1Char('-');
        return s;
    };
    QStringList atEachResult;
    observer.reset();
    observer.onEvent = [&](const QString &e) {
        if (e.startsWith(QStringLiteral("picReady")))
            atEachResult << e.section(QLatin1Char(' '), 1) + QLatin1Char(' ') + coming();
    };
    coordinator->setPage(2);
    EXPECT_TRUE(coordinator->getPDiff(false).isNull());
    EXPECT_EQ(coordinator->getPercentDiffPixels(), 0.0);
    EXPECT_EQ(coming(), QStringLiteral("ccc"));
    ASSERT_TRUE(waitForDifference());
    settle();
    observer.onEvent = nullptr;

    ASSERT_EQ(atEachResult.size(), 3);
    const QString first = atEachResult[0].left(1);
    EXPECT_EQ(atEachResult[0], first == QStringLiteral("1") ? QStringLiteral("1 -cc") : QStringLiteral("2 c-c"));
    EXPECT_EQ(atEachResult[1], (first == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1")) + " --c");
    EXPECT_EQ(atEachResult[2], QStringLiteral("3 ---"));
    EXPECT_FALSE(coordinator->getPDiff(false).isNull());
    EXPECT_GT(coordinator->getPercentDiffPixels(), 0.0);
}
