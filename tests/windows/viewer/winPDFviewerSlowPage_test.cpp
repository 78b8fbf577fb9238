// A page that takes long to draw: the cover names it after a while and says how to show
// another, which then shows at once; the reason a page could not be drawn is never lost
// at the window's edge, the whole of it being the status line's tool tip.
#include "ViewerTestSupport.h"

#include "PageWorkSecondsOf.h"
#include "fixtures/HostilePdfFixtures.h"
#include "windows/viewer/ViewerStatusLabel.h"

#include <QHelpEvent>

using PdfFixture::Hostile;

class SlowPageViewer : public ViewerTest {
protected:
    // Page 1 never ends on either side (and is drawn: the pages differ); page 2 is a square.
    winPDFviewer &loadEndlessPair(int stillDrawingMs)
    {
        winPDFviewer &v = newViewer();
        v.timerStillDrawing()->setInterval(stillDrawingMs);
        v.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
        const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
        PdfFixture::writeHostile(a, Hostile::TinyTiles, 1);
        PdfFixture::writeHostile(b, Hostile::NestedForms, 1);
        coordinator->setPDF1(a);
        coordinator->setPDF2(b);
        EXPECT_TRUE(coordinator->getPDFsValid());
        return v;
    }
};

TEST_F(SlowPageViewer, ThePageStillDrawingIsNamedWithTheWayToAnother)
{
    // Page 1 ends by this limit only, so a page 2 that waited for it came after the page's
    // threads had spent about that long on it.
    constexpr double kPageSeconds = 10;
    const PageWorkSecondsOf limit(kPageSeconds);
    const double atLoad = support::otherThreadsCpuSeconds();
    winPDFviewer &v = loadEndlessPair(100);
    QLabel &cover = *v.labelPleaseWait();
    ASSERT_TRUE(waitFor([&] { return cover.isVisible() && cover.text().contains(QStringLiteral("Still drawing page 1")); }))
        << cover.text().toStdString();
    EXPECT_TRUE(cover.text().contains(QStringLiteral("Another page can be shown meanwhile: Page Down, Page Up")))
        << cover.text().toStdString();
    EXPECT_TRUE(cover.wordWrap());
    // The page number below can be given meanwhile.
    EXPECT_TRUE(v.contPageSelector1()->isEnabled());
    EXPECT_TRUE(v.myBBDisplayPDF()->isEnabled());

    // Page 2 shows while page 1 would still be drawing, and a page drawn in time is never named.
    const double atTurn = support::otherThreadsCpuSeconds();
    coordinator->setPage(2);
    EXPECT_EQ(cover.text(), QString::fromUtf8("Please wait\u2026"));
    ASSERT_TRUE(waitFor([&] { return !cover.isVisible(); }));
    const double page1Before = atTurn - atLoad, sinceTurn = support::otherThreadsCpuSeconds() - atTurn;
    EXPECT_LT(sinceTurn, (kPageSeconds - page1Before) / 2)
        << "page 2 waited for page 1 (" << page1Before << " s of processor time before the turn)";
    EXPECT_TRUE(v.stNumBadPxels()->text().startsWith(QStringLiteral("Page 2 - "))) << v.stNumBadPxels()->text().toStdString();
    EXPECT_FALSE(v.timerStillDrawing()->isActive());
}

TEST_F(SlowPageViewer, AReasonTooLongForTheStatusLineIsItsToolTip)
{
    const PageWorkSecondsOf limit(0.3);
    winPDFviewer &v = loadEndlessPair(60000);
    ASSERT_TRUE(waitFor([&] { return coordinator->isPictureFailed(ResultType::kDifference); }));
    settle();
    v.renderChanged();
    auto *line = qobject_cast<ViewerStatusLabel *>(v.stNumBadPxels());
    ASSERT_NE(line, nullptr);
    const QString whole = line->text();
    ASSERT_TRUE(whole.contains(QStringLiteral("s of processor time to draw"))) << whole.toStdString();

    const auto askTip = [&] {
        QHelpEvent ask(QEvent::ToolTip, line->rect().center(), line->mapToGlobal(line->rect().center()));
        QApplication::sendEvent(line, &ask);
    };
    v.resize(winPDFviewer::kMinWidth, v.height());
    QApplication::processEvents();
    ASSERT_TRUE(line->isCut()) << line->width();
    askTip();
    EXPECT_EQ(line->toolTip().toStdString(), whole.toStdString());
    EXPECT_EQ(line->text().toStdString(), whole.toStdString());
    const QString shown = line->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());

    // Wide enough, the line shows the whole text and has no tip to repeat it.
    v.resize(3 * line->fontMetrics().horizontalAdvance(whole), v.height());
    QApplication::processEvents();
    ASSERT_FALSE(line->isCut()) << line->width();
    askTip();
    EXPECT_TRUE(line->toolTip().isEmpty()) << line->toolTip().toStdString();
    EXPECT_EQ(line->shownText().toStdString(), whole.toStdString());
}
