// A pair whose page cannot be drawn (it runs out of processor time, the limit made
// small) has one answer, with or without a report: its row has no difference when both
// pages are drawn from the same inputs, and is an error with its reason when they may
// differ; a report's page for it says the same.
#include "CoordinatorTestSupport.h"
#include "PageWorkSecondsOf.h"
#include "fixtures/HostilePdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfText.h"
#include "report/clsResultsReport.h"
#include "MainThreadReadWatch.h"

#include <QRegularExpression>

using PdfFixture::Hostile;

namespace {

// The texts of a report's pages, read without their spacing: lines may wrap anywhere
// between words.
QStringList compactPages(const QString &file)
{
    const support::TestsOwnRead ownRead;
    const pdflib::Document doc = pdflib::Document::open(file.toStdString());
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i) {
        QString out;
        for (const pdflib::TextRecord &r : doc.textRecords(i))
            for (const std::u32string &p : r.pieces)
                out += QString::fromUcs4(p.data(), qsizetype(p.size()));
        pages << out.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    return pages;
}

QString compact(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

bool outOfTime(const QString &why)
{
    return why.contains(QStringLiteral("s of processor time"));
}

struct UndrawnCase {
    const char *name;
    bool samePage;  // PDF 2's page 1 is PDF 1's; else one that also never ends, drawn otherwise
    bool report;
};

void PrintTo(const UndrawnCase &c, std::ostream *os)
{
    *os << c.name;
}

}  // namespace

class UndrawnPairs : public CoordinatorTest, public ::testing::WithParamInterface<UndrawnCase> {};

TEST_P(UndrawnPairs, HaveOneAnswerInTheRowAndTheReport)
{
    const UndrawnCase c = GetParam();
    const PageWorkSecondsOf limit(0.3);
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    PdfFixture::writeHostile(a, Hostile::TinyTiles, 1);
    PdfFixture::writeHostile(b, c.samePage ? Hostile::TinyTiles : Hostile::NestedForms, 1);
    coordinator->setPDF1(a);
    coordinator->setPDF2(b);
    ASSERT_TRUE(coordinator->getPDFsValid());

    const QString file = dir.filePath(QStringLiteral("Results.pdf"));
    std::shared_ptr<clsResultsReport> report;
    modV4Globals::vhExportSettings settings;
    if (c.report) {
        settings.includePDF1 = settings.includePDF2 = settings.includePDiff = settings.includeSettings = true;
        report = std::make_shared<clsResultsReport>(file, clsResultsReport::Setup{});
    }
    coordinator->doAutocheck(settings, report);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("autoCheckComplete")) > 0; }));

    // Page 2, an ordinary square on both sides, is compared as any pair.
    EXPECT_FALSE(coordinator->isAutoCheckPageError(2));
    EXPECT_EQ(coordinator->autoCheckPixelResultsDict().at(2), 0);
    if (c.samePage) {
        EXPECT_FALSE(coordinator->isAutoCheckPageError(1));
        EXPECT_EQ(coordinator->autoCheckResultsDict().at(1), 0.0);
        EXPECT_EQ(coordinator->autoCheckPixelResultsDict().at(1), 0);
        EXPECT_TRUE(coordinator->autoCheckPageFailure(1).isEmpty());
    } else {
        EXPECT_TRUE(coordinator->isAutoCheckPageError(1));
        EXPECT_EQ(coordinator->autoCheckPixelResultsDict().at(1), -1);
        EXPECT_TRUE(outOfTime(coordinator->autoCheckPageFailure(1))) << qPrintable(coordinator->autoCheckPageFailure(1));
    }
    if (!c.report)
        return;

    if (!report->isClosed())
        report->CloseFile();
    const QStringList pages = compactPages(file);
    // The pairs' pages come in page order: pair 1's is the first.
    ASSERT_FALSE(pages.isEmpty());
    const QString &pairPage = pages.front();
    EXPECT_TRUE(pairPage.contains(QStringLiteral("Page:1"))) << qPrintable(pairPage);
    for (const char *data : {"ComparisonData", "a.pdf", "b.pdf", "RasterizationSettings:"})
        EXPECT_TRUE(pairPage.contains(QLatin1String(data))) << data;
    if (c.samePage) {
        EXPECT_TRUE(pairPage.startsWith(QStringLiteral("Nodifference"))) << qPrintable(pairPage);
        EXPECT_TRUE(pairPage.contains(QStringLiteral("Page1isthesameinbothPDFs:botharedrawnfromthesamecontent")))
            << qPrintable(pairPage);
        EXPECT_TRUE(pairPage.contains(QStringLiteral("Itcouldnotbedrawn:"))) << qPrintable(pairPage);
        EXPECT_TRUE(pairPage.contains(QStringLiteral("sofprocessortime"))) << qPrintable(pairPage);
        EXPECT_TRUE(pairPage.contains(QStringLiteral("Numberofdifferentpixelsfound:0"))) << qPrintable(pairPage);
        EXPECT_FALSE(pairPage.contains(QStringLiteral("couldnotbecompared"))) << qPrintable(pairPage);
    } else {
        EXPECT_TRUE(pairPage.startsWith(QStringLiteral("Notcompared"))) << qPrintable(pairPage);
        EXPECT_TRUE(pairPage.contains(QStringLiteral("Page1couldnotbecompared:") +
                                      compact(coordinator->autoCheckPageFailure(1))))
            << qPrintable(pairPage);
        EXPECT_FALSE(pairPage.contains(QStringLiteral("Numberofdifferentpixelsfound"))) << qPrintable(pairPage);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, UndrawnPairs,
                         ::testing::Values(UndrawnCase{"SamePage", true, false},
                                           UndrawnCase{"SamePageWithReport", true, true},
                                           UndrawnCase{"OtherPage", false, false},
                                           UndrawnCase{"OtherPageWithReport", false, true}),
                         [](const ::testing::TestParamInfo<UndrawnCase> &info) { return std::string(info.param.name); });
