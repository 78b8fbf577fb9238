// The pickers draw their pages on the render pool: a page that takes the library long
// to draw leaves the main thread free while each dialog waits for its first picture.
#include "PickerTestSupport.h"

#include "EventLoopWait.h"
#include "MainThreadReadWatch.h"
#include "fixtures/MainThreadFixtures.h"
#include "fixtures/ManyLayersFixture.h"
#include "windows/pickers/winPickMatchingRects.h"
#include "windows/pickers/winPickRasterRect.h"

#include <functional>

namespace {

// The main thread's reads of documents from making the dialog to its first picture.
struct Cost {
    int64_t outside = 0;      // outside the reads allowed there
    int64_t layerCopies = 0;  // copies of a file's layers, allowed or not
    std::string what;
};

}  // namespace

class PickersOffTheMainThread : public PickerTest {
protected:
    // Makes a dialog, runs its request until `in` holds of it, then cancels it.
    template <typename Dialog>
    Cost firstPicture(const std::function<bool(Dialog &)> &in, const std::function<void(Dialog &)> &request)
    {
        const support::MainThreadReadWatch reads;
        Cost cost;
        {
            Dialog d(shared());
            ModalDriverT<Dialog> driver;
            driver.then(in, [&](Dialog &d) {
                cost = {reads.outside(), reads.containing("graftLayers"), reads.what()};
                d.containerOKCancel1_cancelPushed();
            });
            driver.start();
            request(d);
            EXPECT_TRUE(driver.finished());
        }
        settle();
        return cost;
    }

    // The first picture of each picker, named, on the pair loaded.
    std::vector<std::pair<std::string, Cost>> eachPicker()
    {
        const QString a = coordinator->getPDF1FolderItem(), b = coordinator->getPDF2FolderItem();
        std::vector<std::pair<std::string, Cost>> costs;
        costs.emplace_back("RasterRect", firstPicture<winPickRasterRect>(
                                             [](winPickRasterRect &d) { return !d.pic(1).isNull(); },
                                             [&](winPickRasterRect &d) {
                                                 clsPDFRasterParams p = coordinator->getRasterParamsClone();
                                                 d.getComparisonRectOK(coordinator->getPDF1(), coordinator->getPDF2(),
                                                                       a, b, 1, 1, p);
                                             }));
        costs.emplace_back("MatchingRects", firstPicture<winPickMatchingRects>(
                                                [](winPickMatchingRects &d) { return !d.pic(1).isNull(); },
                                                [&](winPickMatchingRects &d) {
                                                    qint64 i1 = 0, i2 = 0;
                                                    d.getMatchingRects(coordinator->getPDF1(), coordinator->getPDF2(),
                                                                       a, b, 1, 1, i1, i2, QStringLiteral("P"),
                                                                       coordinator->getRasterParamsClone());
                                                }));
        costs.emplace_back("MatchingPoints", firstPicture<winPickMatchingPoints>(
                                                 [](winPickMatchingPoints &d) { return hasBothPictures(d); },
                                                 [&](winPickMatchingPoints &d) {
                                                     QPointF pt1(100, 100), pt2(100, 100);
                                                     d.getPreciseCoordinates(a, b, 1, 1, pt1, pt2, QStringLiteral("P"));
                                                 }));
        return costs;
    }
};

// A page of millions of cheap operators: each picker's draw of it runs on a render
// thread, none of it on the main thread, which only makes the dialog and turns its
// event loop meanwhile.
TEST_F(PickersOffTheMainThread, APageThatTakesLongToDrawLeavesTheMainThreadFree)
{
    const QString slow = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsPage(slow, 4000000));
    loadPair(slow, write("b.pdf", {squarePage(PdfRect(0, 792, 612, 0), 300, 400)}));
    for (const auto &[name, cost] : eachPicker()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cost.outside, 0) << cost.what;
    }
}

// The pictures come while the dialog is open: PDF 2 chosen before PDF 1's slow page is
// in stays shown when it comes, and only this dialog's own render counts.
TEST_F(PickersOffTheMainThread, APictureThatComesLateLeavesTheChosenDocumentShown)
{
    const QString slow = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsPage(slow, 4000000));
    loadPair(slow, write("b.pdf", {squarePage(PdfRect(0, 792, 612, 0), 300, 400)}));
    winPickRasterRect d(shared());
    ModalDriverT<winPickRasterRect> driver;
    driver.then([](winPickRasterRect &d) { return !d.pic(2).isNull(); },
                [](winPickRasterRect &d) {
                    EXPECT_TRUE(d.pic(1).isNull()) << "PDF 1's page came too soon to tell";
                    // A closed dialog's render of the same page, ending now, is not this one's.
                    clsRasterizationResult late(13, QImage(4, 4, QImage::Format_RGB32),
                                                QString::fromLatin1(winPickRasterRect::kJobPDF1), 0, nullptr, 0, 0);
                    late.mGeneration = d.round() + 1;
                    d.picReady(late);
                    EXPECT_TRUE(d.pic(1).isNull());
                    d.setPDF2();
                });
    driver.then([](winPickRasterRect &d) { return !d.pic(1).isNull(); },
                [](winPickRasterRect &d) {
                    EXPECT_EQ(d.pdfBeingDisplayed(), 1);
                    EXPECT_EQ(d.theTitle(), "PDF 2");
                    d.containerOKCancel1_cancelPushed();
                });
    driver.start();
    clsPDFRasterParams p = coordinator->getRasterParamsClone();
    d.getComparisonRectOK(coordinator->getPDF1(), coordinator->getPDF2(), coordinator->getPDF1FolderItem(),
                          coordinator->getPDF2FolderItem(), 1, 1, p);
    EXPECT_TRUE(driver.finished());
}

// A file of 30,000 layers: no picker copies them (the job carries the shown document's
// visibilities, read in one call).
TEST_F(PickersOffTheMainThread, AFileOfManyLayersIsNotCopiedForAPicker)
{
    constexpr int kLayers = 30000;
    const QString b = write("b.pdf", {squarePage(PdfRect(0, 792, 612, 0), 300, 400)});
    loadPair(write("plain.pdf", {squarePage(PdfRect(0, 792, 612, 0), 300, 400)}), b);
    const QString many = dir.filePath(QStringLiteral("many.pdf"));
    ASSERT_TRUE(PdfFixture::writeManyLayers(many, kLayers));
    observer.reset();
    coordinator->setPDF1(many);
    ASSERT_TRUE(testsupport::waitIdlyForWork(
        [&] { return !coordinator->isOpening() && coordinator->getPDFsValid(); }, kQuietMs));
    ASSERT_TRUE(testsupport::waitIdlyForWork([&] { return observer.count(QStringLiteral("picReady 3")) > 0; },
                                             kQuietMs));
    settle();
    for (const auto &[name, cost] : eachPicker()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cost.outside, 0) << cost.what;
        EXPECT_EQ(cost.layerCopies, 0) << cost.what;
    }
}
