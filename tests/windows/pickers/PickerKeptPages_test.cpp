// Both rectangle pickers opened again and again on a coordinator of their own: the
// working document of an opening is taken again while nothing it was made from has
// changed, and made anew from the file once the file, or the coordinator's
// documents, have; a file gone shows the coordinator's picture.
#include "PickerTestSupport.h"
#include "windows/pickers/PickerKeptPages.h"
#include "windows/pickers/winPickMatchingRects.h"
#include "windows/pickers/winPickRasterRect.h"

#include <QFile>

namespace {

struct Opening {
    clsDynaPDFMBSPtr doc1, doc2;
    QImage pic1;
};

void request(winPickRasterRect &picker, clsRasterizationManager &c, const QString &a, const QString &b)
{
    clsPDFRasterParams params = c.getRasterParamsClone();
    picker.getComparisonRectOK(c.getPDF1(), c.getPDF2(), a, b, 1, 1, params);
}
void request(winPickMatchingRects &picker, clsRasterizationManager &c, const QString &a, const QString &b)
{
    qint64 idx1 = 0, idx2 = 0;
    picker.getMatchingRects(c.getPDF1(), c.getPDF2(), a, b, 1, 1, idx1, idx2, QString(), c.getRasterParamsClone());
}

}  // namespace

template <typename Picker>
class KeptPickerPages : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        a = write("a.pdf", {squarePage(PdfRect(0, 300, 400, 0), 150, 120)});
        b = write("b.pdf", {squarePage(PdfRect(0, 300, 400, 0), 300, 200)});
        loadPair(a, b);
    }

    // One opening, cancelled once PDF 2's picture is in (PDF 1's comes first).
    Opening open()
    {
        Opening seen;
        ModalDriverT<Picker> driver;
        driver.then([](Picker &d) { return !d.pic(2).isNull(); },
                    [&seen](Picker &d) {
                        seen = {d.workingPDF(1), d.workingPDF(2), d.pic(1)};
                        d.containerOKCancel1_cancelPushed();
                    });
        Picker picker(shared());
        driver.start();
        request(picker, *coordinator, a, b);
        EXPECT_TRUE(driver.finished());
        return seen;
    }

    // Opened twice, the second opening renders from the first one's documents.
    Opening openedAgain()
    {
        const Opening first = open();
        const Opening again = open();
        EXPECT_TRUE(first.doc1 && first.doc2);
        EXPECT_EQ(again.doc1, first.doc1);
        EXPECT_EQ(again.doc2, first.doc2);
        return again;
    }

    QString a, b;
};

using Pickers = ::testing::Types<winPickRasterRect, winPickMatchingRects>;
TYPED_TEST_SUITE(KeptPickerPages, Pickers);

TYPED_TEST(KeptPickerPages, AChangedFileIsReadAgain)
{
    const Opening before = this->openedAgain();
    ASSERT_TRUE(darkCentre(before.pic1));
    EXPECT_NEAR(darkCentre(before.pic1)->x(), 150, 1);
    // Of the same size; only the version on disk tells it.
    this->write("a.pdf", {squarePage(PdfRect(0, 300, 400, 0), 250, 120)});
    const Opening after = this->open();
    EXPECT_NE(after.doc1, before.doc1);
    EXPECT_EQ(after.doc2, before.doc2);
    ASSERT_TRUE(darkCentre(after.pic1));
    EXPECT_NEAR(darkCentre(after.pic1)->x(), 250, 1);
}

TYPED_TEST(KeptPickerPages, ClearedOrReloadedDocumentsAreOpenedAgain)
{
    // A picker opens only on loaded documents: cleared, they are loaded again.
    const Opening kept = this->openedAgain();
    this->coordinator->clear(true);
    this->loadPair(this->a, this->b);
    const Opening cleared = this->open();
    EXPECT_NE(cleared.doc1, kept.doc1);
    EXPECT_NE(cleared.doc2, kept.doc2);
    EXPECT_FALSE(cleared.pic1.isNull());

    // PDF 1 loaded again from the same file: only its side is opened again.
    this->coordinator->setPDF1(this->a);
    this->settle();
    const Opening reloaded = this->open();
    EXPECT_NE(reloaded.doc1, cleared.doc1);
    EXPECT_EQ(reloaded.doc2, cleared.doc2);
    EXPECT_EQ(this->open().doc1, reloaded.doc1);
}

TYPED_TEST(KeptPickerPages, AFileGoneKeepsNothingOfIt)
{
    const Opening kept = this->openedAgain();
    const size_t keptBefore = PickerKeptPages::instance().size();
    QFile::remove(this->a);
    const Opening gone = this->open();
    EXPECT_FALSE(gone.doc1);
    EXPECT_TRUE(gone.pic1.isNull());
    EXPECT_EQ(gone.doc2, kept.doc2);
    EXPECT_EQ(PickerKeptPages::instance().size(), keptBefore - 1);
}
