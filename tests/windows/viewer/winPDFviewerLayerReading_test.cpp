// The layers a page uses are read off the main thread: while a page's layers are being
// read (held here at a gate until the test has looked), its list says "Please wait…"
// and the main thread reads nothing of the documents; a page that cannot be read says
// why in its list.
#include "ViewerTestSupport.h"

#include "EventLoopWait.h"
#include "MainThreadReadWatch.h"
#include "fixtures/MainThreadFixtures.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "windows/viewer/ViewerStatusLine.h"

#include <QPainter>
#include <QThread>

namespace {

// Nothing under way elsewhere while the reading is held: a wait with an upper bound only.
constexpr int kHeldMs = 60000;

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

TEST_F(ViewerTest, ALayerListStillComingIsReadOffTheMainThreadWhileItSaysPleaseWait)
{
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsLayerPage(a, 100, "Plate"));
    loadPair(a, write(QStringLiteral("b.pdf"), squarePage(100)));
    winPDFviewer &v = firstViewer();
    ASSERT_TRUE(waitForLayers(v));
    ASSERT_EQ(rowTexts(v.lbLayers1()), QStringList{QStringLiteral("Plate")});

    // The page comes again (as after a page turn): its layers are read anew.
    const support::MainThreadReadWatch reads;
    pdflib::WorkGate layers(pdflib::GatedWork::Layers);
    v.pdfLoaded(1, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return layers.held() > 0; }, kHeldMs)) << "no layer read began";
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return rowTexts(v.lbLayers1()) == QStringList{QString::fromUtf8(modViewerStatus::kPleaseWait)}; },
        kHeldMs))
        << rowTexts(v.lbLayers1()).join(',').toStdString();
    EXPECT_TRUE(v.layersComing());
    EXPECT_FALSE(v.lbLayers1()->isEnabled());
    EXPECT_TRUE(headerSaysNoLayers(v));
    layers.open();
    ASSERT_TRUE(waitForLayers(v));
    EXPECT_EQ(reads.outside(), 0) << reads.what();
    EXPECT_EQ(reads.containing("layersUsed"), 0) << reads.what();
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
