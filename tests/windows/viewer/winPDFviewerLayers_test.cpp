#include "ViewerTestSupport.h"

#include <QPainter>

#include <cstdlib>

namespace {

// A page with a square in each of two layers ("Plate A" hidden when asked) and, when
// three are given, a third layer no content uses.
PdfFixture::Pdf layeredPdf(bool secondVisible, bool unusedLayer)
{
    PdfFixture::Pdf pdf;
    pdf.layers = {{"Plate A", true}, {"Plate B", secondVisible}};
    if (unusedLayer)
        pdf.layers.push_back({"Unused", true});
    PdfFixture::Page p;
    p.rects.push_back({PdfRect(100, 400, 200, 300), 0x2040C0, "Plate A"});
    p.rects.push_back({PdfRect(300, 400, 400, 300), 0xC02040, "Plate B"});
    pdf.pages.push_back(p);
    return pdf;
}

QStringList rowTexts(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0);
    return rows;
}

// Two pages: page 1 draws a square in "Plate A" and one in "Plate B", page 2 a band
// in each layer of `bands`. The layers keep the order given, so a layer that only
// page 2 draws can come first (handle 0) and page 1's list then starts past it.
const PdfRect kSquareA(100, 400, 200, 300), kSquareB(300, 400, 400, 300);
constexpr uint32_t kInkA = 0x2040C0, kInkB = 0xC02040, kInkBand = 0x20A040;

PdfRect band(size_t i) { return PdfRect(50, 700 - 120.0 * double(i), 562, 620 - 120.0 * double(i)); }

PdfFixture::Pdf twoPagesLayered(std::vector<PdfFixture::Layer> layers, const std::vector<std::string> &bands)
{
    PdfFixture::Pdf pdf;
    pdf.layers = std::move(layers);
    PdfFixture::Page first, second;
    first.rects.push_back({kSquareA, kInkA, "Plate A"});
    first.rects.push_back({kSquareB, kInkB, "Plate B"});
    for (size_t i = 0; i < bands.size(); ++i)
        second.rects.push_back({band(i), kInkBand, bands[i]});
    pdf.pages = {first, second};
    return pdf;
}

// The rows as "name +" (ticked) or "name -", one line.
std::string rowStates(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        rows << row->text(0) + (row->checkState(0) == Qt::Checked ? QStringLiteral(" +") : QStringLiteral(" -"));
    }
    return rows.join(QStringLiteral(", ")).toStdString();
}

// Whether the middle of that page rectangle shows the ink on a page picture.
bool shows(const QImage &picture, const PdfRect &r, uint32_t ink)
{
    if (picture.isNull())
        return false;
    const double scale = picture.width() / 612.0;
    const QColor c = picture.pixelColor(int((r.Left + r.Right) / 2 * scale),
                                        int((792 - (r.Top + r.Bottom) / 2) * scale));
    const QColor want = QColor::fromRgb(ink);
    return std::abs(c.red() - want.red()) < 12 && std::abs(c.green() - want.green()) < 12 &&
           std::abs(c.blue() - want.blue()) < 12;
}

}  // namespace

class ViewerLayersTest : public ViewerTest {
protected:
    void loadLayered()
    {
        const QString a = dir.filePath(QStringLiteral("a.pdf"));
        const QString b = dir.filePath(QStringLiteral("b.pdf"));
        PdfFixture::writeFixture(a, layeredPdf(true, true));
        PdfFixture::writeFixture(b, layeredPdf(false, false));
        loadPair(a, b);
        ASSERT_TRUE(waitForLayers(firstViewer()));
    }
};

TEST_F(ViewerLayersTest, ListsShowThePagesLayersHighestFirstWithTheirVisibility)
{
    loadLayered();
    winPDFviewer &v = firstViewer();
    EXPECT_EQ(rowTexts(v.lbLayers1()), (QStringList{"Plate B", "Plate A"}));
    EXPECT_EQ(rowTexts(v.lbLayers2()), (QStringList{"Plate B", "Plate A"}));
    EXPECT_EQ(v.lbLayers1()->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), 1);
    EXPECT_EQ(v.lbLayers1()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(v.lbLayers2()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(v.lbLayers1()->isEnabled());
}

TEST_F(ViewerLayersTest, ClicksAreHandedOverOnceAfterThePauseAndEveryViewerFollows)
{
    loadLayered();
    winPDFviewer &a = firstViewer();
    winPDFviewer &b = newViewer();
    ASSERT_TRUE(waitForLayers(b));
    a.timerPDFLayerAction()->setInterval(60);
    observer.reset();
    // Two clicks in the two lists, and pointer movement, within the pause.
    a.lbLayers1()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(a.timerPDFLayerAction()->isActive());
    a.lbLayers2()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    a.lbLayers_MouseMove();
    EXPECT_EQ(observer.count(QStringLiteral("rasterizationBegun")), 0);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("rasterizationBegun")) > 0; }));
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(observer.count(QStringLiteral("rasterizationBegun")), 1);
    EXPECT_FALSE(coordinator->getPDF1()->getLayerVisibility(1));
    EXPECT_TRUE(coordinator->getPDF2()->getLayerVisibility(1));
    for (winPDFviewer *v : {&a, &b}) {
        EXPECT_TRUE(v->lbLayers1()->isEnabled());
        EXPECT_EQ(v->lbLayers1()->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(v->lbLayers2()->topLevelItem(0)->checkState(0), Qt::Checked);
    }
    // Movement while nothing is pending starts nothing.
    a.lbLayers_MouseMove();
    EXPECT_FALSE(a.timerPDFLayerAction()->isActive());
}

TEST_F(ViewerLayersTest, AHandOverThatChangesNothingLeavesTheListsUsable)
{
    loadLayered();
    winPDFviewer &v = firstViewer();
    observer.reset();
    v.lbLayers1()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    v.lbLayers1()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    v.timerPDFLayerAction_Action();
    EXPECT_EQ(observer.count(QStringLiteral("rasterizationBegun")), 0);
    EXPECT_TRUE(v.lbLayers1()->isEnabled());
    EXPECT_TRUE(v.lbLayers2()->isEnabled());
}

TEST_F(ViewerLayersTest, HeadersCountTheRowsAndTheSidePanelOpensForLayers)
{
    loadLayered();
    winPDFviewer &v = firstViewer();
    // The registry opened the panel at its stored (or usual) place.
    EXPECT_EQ(v.WindowSplitter1()->Position(), 200);
    EXPECT_EQ(v.mSplitterPos, 200);
    EXPECT_EQ(v.WindowSplitter1()->DoubleClickAction, 1);
    EXPECT_EQ(v.PictureViewContainer1()->x(), 200 + 14 + 1);
    EXPECT_EQ(v.lbLayers1()->geometry().right(), 200 - 2);
    // One list with rows is enough to open it; a move is remembered and stored.
    v.WindowSplitter1_SplitterMoved(260, 0);
    EXPECT_EQ(v.mSplitterPos, 260);
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("winViewer_0_SplitterPos")).toLongLong(), 260);
    v.WindowSplitter1_Docked(false);
    EXPECT_EQ(v.WindowSplitter1()->Position(), 260);
    EXPECT_EQ(v.WindowSplitter1()->DoubleClickAction, 2);
    v.WindowSplitter1_Undocked(false);
    EXPECT_EQ(v.WindowSplitter1()->DoubleClickAction, 1);

    // The headers: green with the count, red without rows (after a clear).
    QImage canvas(14, 158, QImage::Format_ARGB32);
    const auto colours = [&](qint64 pdfNum) {
        canvas.fill(Qt::transparent);
        QPainter g(&canvas);
        v.cnvsLayers_Paint(g, pdfNum);
        g.end();
        std::set<QRgb> found;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (qAlpha(canvas.pixel(x, y)) == 255)
                    found.insert(canvas.pixel(x, y) | 0xFF000000u);
        return found;
    };
    EXPECT_TRUE(colours(1).count(modV4Globals::getGreenColor().rgb()));
    coordinator->clear(true);
    EXPECT_EQ(v.lbLayers1()->topLevelItemCount(), 0);
    EXPECT_TRUE(colours(2).count(modV4Globals::getRedColor().rgb()));
    // Emptying the lists does not collapse the panel; applying a place does.
    EXPECT_EQ(v.WindowSplitter1()->Position(), 260);
    v.setSplitterPos(350);
    EXPECT_EQ(v.WindowSplitter1()->Position(), 20);
    EXPECT_EQ(v.mSplitterPos, 20);
    // Asked to open again, a panel that was only collapsed opens at the usual place.
    v.WindowSplitter1_Docked(false);
    EXPECT_EQ(v.WindowSplitter1()->Position(), 200);
}

// Its place was applied while the lists were read; read without a row, it shuts.
TEST_F(ViewerTest, TheSidePanelShutsOnceAPairWithoutLayersIsRead)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    ASSERT_TRUE(waitForLayers(v));
    EXPECT_EQ(v.WindowSplitter1()->Position(), v.WindowSplitter1()->MinBeforeArea);
    EXPECT_EQ(v.WindowSplitter1()->DoubleClickAction, 2);
    EXPECT_TRUE(v.mSplitterIsDocked);
}

TEST_F(ViewerTest, ListsAndHeadersShareTheHeightBesideTheBar)
{
    winPDFviewer &v = newViewer();
    const QSize bar = v.size() - v.contentArea()->size();
    const struct {
        int height, listHeight, top2, header1, header2;
    } cases[] = {{760, 315, 355, 110, 433}, {400, 135, 175, 20, 163}, {761, 315, 355, 110, 433}};
    for (const auto &c : cases) {
        v.resize(QSize(940, c.height) + bar);
        QCoreApplication::processEvents();
        ASSERT_EQ(v.contentArea()->height(), c.height);
        EXPECT_EQ(v.lbLayers1()->height(), c.listHeight) << c.height;
        EXPECT_EQ(v.lbLayers1()->y(), 32);
        EXPECT_EQ(v.lbLayers2()->y(), c.top2);
        EXPECT_EQ(v.cnvsPDF1Layers()->y() + v.WindowSplitter1()->y(), c.header1);
        EXPECT_EQ(v.cnvsPDF2Layers()->y() + v.WindowSplitter1()->y(), c.header2);
    }
}

TEST_F(ViewerTest, HundredsOfLayersWithOddNamesAreListedInFull)
{
    PdfFixture::Pdf pdf;
    PdfFixture::Page p;
    for (int i = 0; i < 300; ++i) {
        const std::string name = i % 3 == 0 ? std::string(200, 'W') + std::to_string(i)
                                 : i % 3 == 1 ? "Plate (" + std::to_string(i) + ") \\ tab\tend"
                                              : "";
        pdf.layers.push_back({name.empty() ? " " + std::to_string(i) : name, i % 2 == 0});
        const double x = 20 + (i % 30) * 18, y = 780 - (i / 30) * 20.0;
        p.rects.push_back({PdfRect(x, y, x + 10, y - 10), 0x204080, pdf.layers.back().name});
    }
    pdf.pages.push_back(p);
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    PdfFixture::writeFixture(a, pdf);
    PdfFixture::writeFixture(b, pdf);
    loadPair(a, b);
    winPDFviewer &v = firstViewer();
    ASSERT_TRUE(waitForLayers(v));
    ASSERT_EQ(v.lbLayers1()->topLevelItemCount(), 300);
    EXPECT_EQ(v.lbLayers1()->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), 299);
    EXPECT_EQ(v.lbLayers1()->topLevelItem(299)->checkState(0), Qt::Checked);
    EXPECT_EQ(v.lbLayers1()->topLevelItem(298)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(v.lbLayers1()->topLevelItem(299)->text(0).startsWith(QStringLiteral("WWW")));
    EXPECT_EQ(v.lbLayers1()->topLevelItem(0)->text(0), QStringLiteral(" 299"));
}

class ViewerLayerChoiceTest : public ViewerTest {
protected:
    // Unticks the row as a user does and waits for the pages drawn with the choice.
    void untick(winPDFviewer &v, QTreeWidget *list, const QString &name)
    {
        const auto rows = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        observer.reset();
        rows.front()->setCheckState(0, Qt::Unchecked);
        v.timerPDFLayerAction()->stop();
        v.timerPDFLayerAction_Action();
        ASSERT_TRUE(waitForDifference());
        settle();
    }
    void turnTo(qint64 page)
    {
        observer.reset();
        coordinator->setPage(page);
        ASSERT_TRUE(waitForDifference());
        settle();
        ASSERT_TRUE(waitForLayers(firstViewer()));
    }
};

TEST_F(ViewerLayerChoiceTest, UntickingARowChangesThatLayerOfThatDocumentOnly)
{
    // In both documents the layers page 1 does not draw come first; in PDF 2 one of
    // them starts hidden.
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    const QString b = dir.filePath(QStringLiteral("b.pdf"));
    PdfFixture::writeFixture(a, twoPagesLayered({{"Background", true}, {"Plate A", true}, {"Plate B", true}},
                                                {"Background"}));
    PdfFixture::writeFixture(b, twoPagesLayered({{"Notes", false}, {"Background", true}, {"Plate A", true},
                                                 {"Plate B", true}},
                                                {"Background", "Notes"}));
    loadPair(a, b);
    winPDFviewer &v = firstViewer();
    ASSERT_TRUE(waitForLayers(v));
    ASSERT_EQ(rowStates(v.lbLayers1()), "Plate B +, Plate A +");
    ASSERT_EQ(rowStates(v.lbLayers2()), "Plate B +, Plate A +");

    untick(v, v.lbLayers1(), QStringLiteral("Plate B"));
    EXPECT_EQ(coordinator->getPDF1()->layerVisibilities(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(coordinator->getPDF2()->layerVisibilities(), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(shows(coordinator->getP1(), kSquareA, kInkA));
    EXPECT_FALSE(shows(coordinator->getP1(), kSquareB, kInkB));
    EXPECT_TRUE(shows(coordinator->getP2(), kSquareA, kInkA));
    EXPECT_TRUE(shows(coordinator->getP2(), kSquareB, kInkB));
    EXPECT_EQ(rowStates(v.lbLayers1()), "Plate B -, Plate A +");
    EXPECT_EQ(rowStates(v.lbLayers2()), "Plate B +, Plate A +");

    // Page 2 still draws both backgrounds, and the notes stay hidden.
    turnTo(2);
    EXPECT_EQ(rowStates(v.lbLayers1()), "Background +");
    EXPECT_EQ(rowStates(v.lbLayers2()), "Background +, Notes -");
    EXPECT_TRUE(shows(coordinator->getP1(), band(0), kInkBand));
    EXPECT_TRUE(shows(coordinator->getP2(), band(0), kInkBand));
    EXPECT_FALSE(shows(coordinator->getP2(), band(1), kInkBand));

    // A row of the second list leaves the first document alone, and page 1 keeps
    // the choices made there.
    untick(v, v.lbLayers2(), QStringLiteral("Background"));
    EXPECT_EQ(coordinator->getPDF1()->layerVisibilities(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(coordinator->getPDF2()->layerVisibilities(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(shows(coordinator->getP1(), band(0), kInkBand));
    EXPECT_FALSE(shows(coordinator->getP2(), band(0), kInkBand));
    EXPECT_EQ(rowStates(v.lbLayers1()), "Background +");
    EXPECT_EQ(rowStates(v.lbLayers2()), "Background -, Notes -");

    turnTo(1);
    EXPECT_EQ(rowStates(v.lbLayers1()), "Plate B -, Plate A +");
    EXPECT_EQ(rowStates(v.lbLayers2()), "Plate B +, Plate A +");
    EXPECT_TRUE(shows(coordinator->getP1(), kSquareA, kInkA));
    EXPECT_FALSE(shows(coordinator->getP1(), kSquareB, kInkB));
    EXPECT_TRUE(shows(coordinator->getP2(), kSquareB, kInkB));
}
