// The settings and page-map files against a real coordinator with two fixture documents.
#include "../engine/coordinator/CoordinatorTestSupport.h"
#include "ReportTestSupport.h"
#include "report/CoordinatorJobFiles.h"
#include "report/formats/PageMapFile.h"
#include "report/formats/SettingsFile.h"

#include <QDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace modJobFiles;

namespace {

// The coordinator, its observer, the alerts and the temporary folder are inherited; this class
// adds a writer for settings files made by hand.
class JobFilesTest : public CoordinatorTest {
protected:
    // Wraps two pieces of XML in one root; an empty piece leaves its group out. Each call
    // overwrites the same hand.qrvls, so a file has to be used before the next one is made. Both
    // pieces go into one arg() call, so a % in the first is not taken for a place marker.
    QString settingsWith(const QString &raster, const QString &difference)
    {
        const QString path = dir.filePath("hand.qrvls");
        writeBytes(path, QStringLiteral("<root>%1%2</root>").arg(raster, difference).toUtf8());
        return path;
    }
};

// Writes beyond `bytes` fail as on a full disk while it lives.
class FileSizeLimit {
public:
    // The limit holds for the whole process, for each file it writes and not just the one under
    // test, so an object of this class should live no longer than the write it is meant for.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        // Growing a file past the limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it leaves the write to fail with an error, which is what the code under test
        // has to cope with. It is ignored before the limit drops, so no write can fall in between.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the old limits so that the hard limit stays as it was. Lowering just the
        // soft one lets an ordinary process raise it again in the destructor.
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler: the other way round, a long write in between
        // could end the process.
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
};

}  // namespace

TEST_F(JobFilesTest, SettingsSavedAndLoadedBackThroughTheCoordinator)
{
    clsPDFRasterParams r = coordinator->getRasterParamsClone();
    // The values differ from those of a new record (factor 1, anchor 0), so a load that did
    // nothing would be noticed.
    r.setRasterizeFactor(2);
    r.setAlign2Anchor(4);
    r.setPDF2Scale(0.5);
    coordinator->setRasterParams(r, false);
    clsPDFDifferenceParams d = coordinator->getDifferenceParamsClone();
    d.setComparisonMode(0);
    d.setDiffHilite(QColor(0, 0, 255));
    // Set to an odd colour on purpose: this value is not written to the file, so it must not turn
    // up after the load.
    d.setLineArtColor1(QColor(1, 2, 3));
    coordinator->setDiffParams(d, false);
    coordinator->setUOM(3);
    const QString file = dir.filePath("saved.qrvls");
    settingsExportToFile(*coordinator, file);

    // Back to new records and points, then the file again.
    coordinator->setRasterParams(clsPDFRasterParams(), false);
    coordinator->setDiffParams(clsPDFDifferenceParams(), false);
    coordinator->setUOM(0);
    // Drops the events of the setup, so that the list checked below holds those of the load alone.
    observer.reset();
    settingsLoadFromFile(*coordinator, file);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
    EXPECT_EQ(coordinator->getUOM(), 3);
    EXPECT_DOUBLE_EQ(coordinator->getRasterParams().rasterizeFactor(), 2);
    EXPECT_EQ(coordinator->getRasterParams().Align2Anchor(), 4);
    EXPECT_DOUBLE_EQ(coordinator->getRasterParams().PDF2Scale(), 0.5);
    EXPECT_EQ(coordinator->getDifferenceParams()->comparisonMode(), 0);
    EXPECT_EQ(coordinator->getDifferenceParams()->diffHilite(), QColor(0, 0, 255));
    // Not in the file: the loaded record carries a new record's line-art colour.
    EXPECT_EQ(coordinator->getDifferenceParams()->LineArtColor1(), clsPDFDifferenceParams::defaultLineArtColor1());
    // The unit first, then one parameters notice for both records.
    EXPECT_EQ(observer.events, (QStringList{"uomChanged 3", "paramsChanged"}));
    settle();
}

TEST_F(JobFilesTest, SettingsFileFailuresTellTheUserAndApplyWhatThePartsSay)
{
    coordinator->setUOM(2);
    observer.reset();
    // No unit: the unit stays and the observers are still told once.
    settingsLoadFromFile(*coordinator, settingsWith("<Raster_Settings/>", "<Difference_Settings/>"));
    EXPECT_EQ(observer.events, (QStringList{"uomChanged 2", "paramsChanged"}));

    // No difference group: the unit applies, the alert says why nothing else did.
    observer.reset();
    settingsLoadFromFile(*coordinator,
                         settingsWith("<Raster_Settings><uom value=\"4\"/><align2Anchor value=\"8\"/></Raster_Settings>", ""));
    // The unit is applied although the difference group is missing, but the anchor of 8 from the
    // same raster group is not: the two parameter records are taken over together or not at all.
    EXPECT_EQ(coordinator->getUOM(), 4);
    EXPECT_EQ(coordinator->getRasterParams().Align2Anchor(), 0);
    EXPECT_EQ(observer.events, (QStringList{"uomChanged 4"}));
    EXPECT_EQ(alerts, (QStringList{"Error parsing XML file. | Could not find 'Difference_Settings' element."}));

    // Not XML, or no file at all: the read alert with the reason, and nothing told.
    for (const QString &path : {dir.filePath("missing.qrvls"), write("a.pdf", textPages(1))}) {
        // One path has no file behind it, the other holds a real PDF, which can be opened but not
        // parsed as XML.
        alerts.clear();
        observer.reset();
        settingsLoadFromFile(*coordinator, path);
        // ASSERT rather than EXPECT, because the next line indexes the list and must not run when
        // it is empty.
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts[0].startsWith("Oops! A problem occurred in reading the settings file | ")) << qPrintable(alerts[0]);
        EXPECT_TRUE(observer.events.isEmpty());
    }
    // A value no control could set: the alert names it and nothing applies, the unit neither.
    alerts.clear();
    observer.reset();
    // 1e-300 is a well-formed positive number, so it passes the conversion to double and has to be
    // caught by the range check.
    settingsLoadFromFile(*coordinator, settingsWith("<Raster_Settings><uom value=\"1\"/><rasterizeFactor value=\"1e-300\"/>"
                                                    "</Raster_Settings>",
                                                    "<Difference_Settings/>"));
    EXPECT_EQ(alerts, QStringList{"Oops! A problem occurred in reading the settings file | The value \"1e-300\" of "
                                  "\"rasterizeFactor\" is outside what the settings allow."});
    // Still the 4 from the second load above. Unlike a missing group, a value out of range is
    // found before the unit is applied.
    EXPECT_EQ(coordinator->getUOM(), 4);
    EXPECT_DOUBLE_EQ(coordinator->getRasterParams().rasterizeFactor(), 1.0);
    EXPECT_TRUE(observer.events.isEmpty());

    // No file reference: nothing at all.
    alerts.clear();
    // A null path is a quiet no-op for both calls; the export does not throw here, as it does for
    // a folder that does not exist.
    settingsLoadFromFile(*coordinator, QString());
    settingsExportToFile(*coordinator, QString());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(observer.events.isEmpty());
}

TEST_F(JobFilesTest, APipeOrFolderOfAJobFileNameIsRefusedWithoutWaiting)
{
    // With both documents open, the page map reader has no reason to refuse other than the path
    // itself.
    loadPair(write("a.pdf", textPages(2)), write("b.pdf", textPages(3)));
    const QString fifo = dir.filePath("x.qrvls");
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that did not look at the file type first would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder.qrvlm");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Each path goes to both readers whatever its extension, so the pipe named as a settings file
    // is also tried as a page map, and the folder the other way round.
    for (const QString &path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        alerts.clear();
        observer.reset();
        settingsLoadFromFile(*coordinator, path);
        pageMapLoadFromFile(*coordinator, path);
        ASSERT_EQ(alerts.size(), 2);
        // Each alert calls the file what it was asked to be.
        EXPECT_TRUE(alerts[0].startsWith("Oops! A problem occurred in reading the settings file | ")) << qPrintable(alerts[0]);
        EXPECT_TRUE(alerts[1].startsWith("Oops! A problem occurred in reading the page map file | ")) << qPrintable(alerts[1]);
        for (const QString &a : alerts)
            EXPECT_TRUE(a.endsWith("is not a regular file.")) << qPrintable(a);
        EXPECT_TRUE(observer.events.isEmpty());
    }
}

TEST_F(JobFilesTest, AFailedWriteLeavesTheOldFile)
{
    const QString file = dir.filePath("kept.qrvls");
    settingsExportToFile(*coordinator, file);
    const QByteArray before = readBytes(file);
    ASSERT_FALSE(before.isEmpty());
    clsPDFRasterParams r = coordinator->getRasterParamsClone();
    // Makes the second export differ from the first. Without the change, equal bytes at the end
    // would not prove that the old file was kept.
    r.setAlign2Anchor(5);
    coordinator->setRasterParams(r, false);
    {
        // Lives for this block alone: the reads and the export after it run under the normal limit
        // again.
        const FileSizeLimit full(64);  // the disk fills up after 64 bytes
        EXPECT_THROW(settingsExportToFile(*coordinator, file), std::runtime_error);
    }
    EXPECT_EQ(readBytes(file), before);
    // The whole folder is listed, so a leftover under whatever name would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.qrvls"}) << "no temporary file left";
    EXPECT_THROW(settingsExportToFile(*coordinator, dir.filePath("no/such/folder/s.qrvls")), std::runtime_error);
}

TEST_F(JobFilesTest, PageMapsRoundTripAndAreCheckedAgainstTheOpenDocuments)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(4, {2})));
    // A pairing worth keeping: PDF 1's page 2 split, PDF 2's page 3 hidden.
    clsPageMapPtr map1 = coordinator->getPDF1PageMap()->clone();
    auto pages1 = map1->getVirtualPagesClone();
    // The split turns the entry at index 1 into the left half of page 2 and hands back the right
    // half, which goes in straight after it. Three pages become four entries: 1, 2 left, 2 right,
    // 3.
    pages1->insert(pages1->begin() + 2, (*pages1)[1]->splitSpreadAndReturnRightPage());
    (*pages1)[0]->setDoIgnorePage(true);
    map1->setVirtualPages(pages1);
    clsPageMapPtr map2 = coordinator->getPDF2PageMap()->clone();
    auto pages2 = map2->getVirtualPagesClone();
    // Page 3 is taken at index 2 before the erase; afterwards that index holds page 4. It moves
    // from the shown to the hidden list, so each of the four pages is still listed once.
    auto hidden2 = std::make_shared<clsVirtualPageList>(clsVirtualPageList{(*pages2)[2]});
    pages2->erase(pages2->begin() + 2);
    map2->setVirtualPages(pages2);
    map2->setVirtualPagesHidden(hidden2);
    coordinator->getPDF1()->setPageMap(map1);
    coordinator->getPDF2()->setPageMap(map2);
    // A page other than the first, so that the check after the load can tell whether the current
    // page was kept.
    coordinator->setPage(2);
    settle();

    const QString file = dir.filePath("maps.qrvlm");
    pageMapExportToFile(*coordinator, file);
    const QByteArray written = readBytes(file);
    EXPECT_TRUE(written.contains("<hidden_virtual_pages/>")) << "PDF 1 has no hidden page";
    EXPECT_TRUE(written.contains("side_of_spread=\"1\"") && written.contains("side_of_spread=\"2\""));

    // Back to the plain pairing, then the file.
    coordinator->getPDF1()->setPageMap(std::make_shared<clsPageMap>(1, 3));
    // The arguments are the PDF's number and its page count; such a map lists every page whole and
    // in order.
    coordinator->getPDF2()->setPageMap(std::make_shared<clsPageMap>(2, 4));
    observer.reset();
    pageMapLoadFromFile(*coordinator, file);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
    // Compares contents: the maps now in place are built from the file, while map1 and map2 are
    // the ones exported.
    EXPECT_TRUE(*coordinator->getPDF1PageMap() == *map1);
    EXPECT_TRUE(*coordinator->getPDF2PageMap() == *map2);
    // The identity of a virtual page is written too, so a page read back carries the GUID it was
    // exported with.
    EXPECT_EQ((*coordinator->getPDF1PageMap()->getVirtualPagesClone())[0]->GUID(), (*pages1)[0]->GUID());
    EXPECT_EQ(coordinator->getCurrentPageNum(), 2);
    // One notice, although the maps of both PDFs changed.
    EXPECT_EQ(observer.count("updatePageMapping"), 1);
    settle();

    // The same maps with PDF 2's first load the same.
    QDomDocument swapped = pageMapDocument(*map2, *map1);
    // PDF 2's map stands first in this file. Each map must go to its document by the number it
    // carries, not by its place.
    writeBytes(dir.filePath("swapped.qrvlm"), swapped.toByteArray());
    // PDF 1 is put back to the plain map so that the check can fail; PDF 2 still has the loaded
    // one.
    coordinator->getPDF1()->setPageMap(std::make_shared<clsPageMap>(1, 3));
    pageMapLoadFromFile(*coordinator, dir.filePath("swapped.qrvlm"));
    EXPECT_TRUE(*coordinator->getPDF1PageMap() == *map1);
    settle();
}

// A page map from the desktop: without both documents the user is told why it is not
// read; with them it is read as File > Load Page Map reads it.
TEST_F(JobFilesTest, APageMapHandedOverSaysWhyNotWithoutItsDocuments)
{
    const QString file = dir.filePath("pairing.qrvlm");
    // The file itself is valid, so the alert below can come from nothing but the missing
    // documents.
    writeBytes(file, pageMapDocument(clsPageMap(1, 2), clsPageMap(2, 3)).toByteArray());
    pageMapHandedOver(*coordinator, file);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("Sorry. | “pairing.qrvlm” is a page map")) << qPrintable(alerts[0]);
    EXPECT_TRUE(alerts[0].contains("File > Load Page Map...")) << qPrintable(alerts[0]);

    loadPair(write("a.pdf", textPages(2)), write("b.pdf", textPages(3)));
    alerts.clear();
    observer.reset();
    // Page 1 of PDF 1 is shown and page 2 hidden, while the page counts still fit the documents.
    // The mapped count of 1 then proves that the file was applied, as a plain map would give 2.
    clsPageMap hidden1(1, 2);
    hidden1.setVirtualPagesHidden(std::make_shared<clsVirtualPageList>(
        clsVirtualPageList{(*clsPageMap(1, 2).getVirtualPagesClone())[1]}));
    auto shown1 = clsPageMap(1, 2).getVirtualPagesClone();
    shown1->pop_back();
    hidden1.setVirtualPages(shown1);
    writeBytes(file, pageMapDocument(hidden1, clsPageMap(2, 3)).toByteArray());
    pageMapHandedOver(*coordinator, file);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
    EXPECT_EQ(observer.count("updatePageMapping"), 1);
    EXPECT_EQ(coordinator->getPDF1PageMap()->getMappedPageCount(), 1);
    settle();

    // One that does not fit: the reader's own alert, as from the menu.
    alerts.clear();
    // Five pages against the two of the open PDF 1.
    writeBytes(file, pageMapDocument(clsPageMap(1, 5), clsPageMap(2, 3)).toByteArray());
    pageMapHandedOver(*coordinator, file);
    EXPECT_EQ(alerts, QStringList{"Oops. The PDF page counts in this file do not match the current PDFs. | "
                                  "Page mapping in settings ignored."});
}

TEST_F(JobFilesTest, PageMapFilesThatDoNotFitChangeNothing)
{
    loadPair(write("a.pdf", textPages(2)), write("b.pdf", textPages(3)));
    // What both documents have after loading, and must still have after each row.
    const clsPageMap plain1(1, 2), plain2(2, 3);
    const QString countsDiffer = "Oops. The PDF page counts in this file do not match the current PDFs. | "
                                 "Page mapping in settings ignored.";
    const QString readFailure = "Oops! A problem occurred in reading the page map file | ";
    struct Row {
        const char *name;
        QByteArray xml;
        QString alert;  // the start of the one alert; empty: none
    };
    const auto maps = [](const clsPageMap &a, const clsPageMap &b) { return pageMapDocument(a, b).toByteArray(); };
    // Page counts that differ get an alert of their own; the other faults share the read failure.
    // The page listed three times stands there once whole, once as side 1 and, among the hidden
    // pages, once as side 2, so the two lists have to be checked together.
    const std::vector<Row> rows = {
        {"PDF 1 one page longer", maps(clsPageMap(1, 3), plain2), countsDiffer},
        {"PDF 2 one page shorter", maps(plain1, clsPageMap(2, 2)), countsDiffer},
        {"both maps numbered 1", maps(plain1, clsPageMap(1, 2)), readFailure},
        {"one map only", QByteArray("<root><page_maps><page_map parent_PDF_num=\"1\" original_page_count=\"2\">"
                                    "<virtual_pages/></page_map></page_maps></root>"),
         readFailure},
        {"a page beyond its document",
         QByteArray("<root><page_maps><page_map parent_PDF_num=\"1\" original_page_count=\"2\"><virtual_pages>"
                    "<virtual_page parent_page_num=\"9\" side_of_spread=\"0\"/></virtual_pages></page_map>"
                    "<page_map parent_PDF_num=\"2\" original_page_count=\"3\"><virtual_pages/></page_map></page_maps></root>"),
         readFailure},
        {"a page listed three times",
         QByteArray("<root><page_maps><page_map parent_PDF_num=\"1\" original_page_count=\"2\"><virtual_pages>"
                    "<virtual_page parent_page_num=\"1\"/><virtual_page parent_page_num=\"1\" side_of_spread=\"1\"/>"
                    "</virtual_pages><hidden_virtual_pages><virtual_page parent_page_num=\"1\" side_of_spread=\"2\"/>"
                    "</hidden_virtual_pages></page_map>"
                    "<page_map parent_PDF_num=\"2\" original_page_count=\"3\"><virtual_pages/></page_map></page_maps></root>"),
         readFailure},
        {"no pages to compare", maps(clsPageMap(1, 2), [] {
             // Every page of PDF 2 is hidden: the counts fit and no page is lost, yet nothing is
             // left to compare.
             clsPageMap empty(2, 3);
             empty.setVirtualPagesHidden(clsPageMap(2, 3).getVirtualPagesClone());
             empty.setVirtualPages(std::make_shared<clsVirtualPageList>());
             return empty;
         }()), readFailure},
        {"30 000 entries for pages 1 and 2", [] {
             clsPageMap many1(1, 2), many2(2, 3);
             auto list = std::make_shared<clsVirtualPageList>();
             // i % 2 + 1 gives 1, 2, 1, 2 and so on, so each page number exists. The row expects
             // the alert about size, which has to come before one about repeated pages.
             for (int i = 0; i < 30'000; ++i)
                 list->push_back(std::make_shared<clsVirtualPage>(1, i % 2 + 1, 0));
             many1.setVirtualPages(list);
             return pageMapDocument(many1, many2).toByteArray();
         }(), readFailure + "The file is too large to be a page map of these documents ("},
        {"a settings file instead: no page maps, no alert", QByteArray("<root><Raster_Settings/></root>"), QString()},
        {"empty", QByteArray(), readFailure},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        alerts.clear();
        observer.reset();
        writeBytes(dir.filePath("bad.qrvlm"), row.xml);
        pageMapLoadFromFile(*coordinator, dir.filePath("bad.qrvlm"));
        // Needs its own branch: every text starts with an empty one, so startsWith would accept
        // any alert here.
        if (row.alert.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
        } else {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_TRUE(alerts[0].startsWith(row.alert)) << qPrintable(alerts[0]);
        }
        // Checked for every row, which is also why the maps need no reset in between: each row
        // starts from the plain ones.
        EXPECT_TRUE(*coordinator->getPDF1PageMap() == plain1);
        EXPECT_TRUE(*coordinator->getPDF2PageMap() == plain2);
        EXPECT_EQ(observer.count("updatePageMapping"), 0);
    }
}
