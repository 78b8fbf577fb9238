// The layers a page uses are read off the main thread: a page whose layer marks take
// the library seconds to find (a run of millions of cheap operators before them) leaves
// the main thread free, its list says "Please wait…" while it is read, and a page that
// cannot be read says why in its list.
#include "ViewerTestSupport.h"

#include "EventLoopWait.h"
#include "OtherThreadsWork.h"
#include "fixtures/MainThreadFixtures.h"
#include "windows/viewer/ViewerStatusLine.h"

#include <QPainter>
#include <QThread>

namespace {

// Only a standstill of the reading ends a wait for it: a busy machine makes it last.
constexpr qint64 kStandstillMs = 10000;

QStringList rowTexts(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0);
    return rows;
}

// The header's title, as the strip beside the list paints it.
bool headerSaysNoLayers(winPDFviewer &v)
{
    QImage canvas(14, 158, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter g(&canvas);
    v.cnvsLayers_Paint(g, 1);
    g.end();
    const QRgb red = modV4Globals::getRedColor().rgb();
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) == 255 && (canvas.pixel(x, y) | 0xFF000000u) == red)
                return true;
    return false;
}

}  // namespace

TEST_F(ViewerTest, ALayerListThatTakesLongIsReadOffTheMainThreadWhileItSaysPleaseWait)
{
    const QString slow = dir.filePath(QStringLiteral("a.pdf"));
    // About a second of the library's reading here to find the page's one layer.
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsLayerPage(slow, 8000000, "Plate"));
    loadPair(slow, write(QStringLiteral("b.pdf"), squarePage(100)));
    winPDFviewer &v = firstViewer();
    ASSERT_TRUE(waitForLayers(v));
    ASSERT_EQ(rowTexts(v.lbLayers1()), QStringList{QStringLiteral("Plate")});

    // The page comes again (as after a page turn): its layers are read anew.
    const double mainBefore = support::thisThreadCpuSeconds(), othersBefore = support::otherThreadsCpuSeconds();
    v.pdfLoaded(1, nullptr);
    bool sawWaiting = false;
    // The list's looks are made once: made at every turn of a long wait (a busy machine
    // makes the reading last), they would be the main thread's work, not the viewer's.
    ASSERT_TRUE(testsupport::waitIdlyForWork([&] {
        if (!sawWaiting && rowTexts(v.lbLayers1()) == QStringList{QString::fromUtf8(modViewerStatus::kPleaseWait)}) {
            sawWaiting = true;
            EXPECT_FALSE(v.lbLayers1()->isEnabled());
            EXPECT_TRUE(headerSaysNoLayers(v));
        }
        return !v.layersComing();
    }, kStandstillMs));
    EXPECT_TRUE(sawWaiting);
    const double mainCpu = support::thisThreadCpuSeconds() - mainBefore;
    const double othersCpu = support::otherThreadsCpuSeconds() - othersBefore;
    RecordProperty("mainCpuMs", int(mainCpu * 1000));
    RecordProperty("othersCpuMs", int(othersCpu * 1000));
    // The reading took its time elsewhere; the main thread only asked and turned its
    // event loop (reading the page there took all of the reading's time).
    EXPECT_GT(othersCpu, 0.3);
    EXPECT_LT(mainCpu, 0.25 * othersCpu) << "the reading took " << othersCpu << " s elsewhere";
    EXPECT_EQ(rowTexts(v.lbLayers1()), QStringList{QStringLiteral("Plate")});
    EXPECT_EQ(v.lbLayers1()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(v.lbLayers1()->isEnabled());
}

// A page whose layers cannot be read says why in its list, which offers nothing to tick.
TEST_F(ViewerTest, ALayerListThatCannotBeReadSaysWhy)
{
    PdfFixture::Pdf layered;
    layered.layers = {{"Plate A", true}};
    PdfFixture::Page page;
    page.rects.push_back({PdfRect(100, 400, 200, 300), 0x2040C0, "Plate A"});
    layered.pages.push_back(page);
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    PdfFixture::writeFixture(a, layered);
    loadPair(a, write(QStringLiteral("b.pdf"), squarePage(100)));
    winPDFviewer &v = firstViewer();
    ASSERT_TRUE(waitForLayers(v));
    ASSERT_EQ(rowTexts(v.lbLayers1()), QStringList{QStringLiteral("Plate A")});
    // Another version on disk than the one shown: its layers must not stand for the page's.
    QThread::msleep(20);
    write(QStringLiteral("a.pdf"), squarePage(140));
    v.pdfLoaded(1, nullptr);
    ASSERT_TRUE(waitForLayers(v));
    const QStringList rows = rowTexts(v.lbLayers1());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.front().startsWith(QStringLiteral("The layers of this page could not be read: ")))
        << rows.front().toStdString();
    EXPECT_FALSE(v.lbLayers1()->isEnabled());
    EXPECT_TRUE(headerSaysNoLayers(v));
}
