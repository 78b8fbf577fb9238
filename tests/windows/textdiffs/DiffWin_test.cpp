#include "TextDiffsTestSupport.h"

#include "foundation/roles/ifMenuRole.h"
#include "textdiff/WexDiffCanvas.h"

namespace {

const std::vector<std::string> kLeft = {"Proof of the spring catalogue", "Page 12, second edition",
                                        "The quick brown fox jumps over the lazy dog.", "End of page"};
const std::vector<std::string> kRight = {"Proof of the spring catalogue", "Page 12, second edition",
                                         "The quick tall fox jumps over the lazy dog.", "End of page"};

bool tinted(CustomScrollableEditField &pane, int64_t line)
{
    QColor c = Qt::white;
    const bool answer = pane.UseBackgroundColorForLine(pane, line, c);
    return answer && c == QColor(0xFA, 0xFA, 0x00);
}

}  // namespace

TEST_F(TextDiffsWindowTest, ShowingOpensTheWindowWithBothPageTextsAndMarksTheChange)
{
    DiffWin &w = openOn(kLeft, kRight);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Text differences"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(windows->textDiffsWindowVisible());
    EXPECT_EQ(w.minimumSize(), QSize(725, 300));
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));
    EXPECT_EQ(w.EditFieldLeft().Text(), w.PDF1PageText()->getText());
    EXPECT_EQ(w.EditFieldRight().Text(), w.PDF2PageText()->getText());
    EXPECT_TRUE(w.EditFieldLeft().Text().contains(QStringLiteral("brown")));
    EXPECT_TRUE(w.EditFieldRight().Text().contains(QStringLiteral("tall")));
    // Only the changed line is tinted, on both sides.
    for (int64_t line = 0; line < 4; ++line) {
        EXPECT_EQ(tinted(w.EditFieldLeft(), line), line == 2) << line;
        EXPECT_EQ(tinted(w.EditFieldRight(), line), line == 2) << line;
    }
    // The one character difference covers the changed word on each side.
    const WexDiff::Difference d = w.DiffProcessor().CharDiffs(0);
    EXPECT_EQ(w.EditFieldLeft().Text().mid(d.LeftStart(), d.LeftCount()), QStringLiteral("brown"));
    EXPECT_EQ(w.EditFieldRight().Text().mid(d.RightStart(), d.RightCount()), QStringLiteral("tall"));
    // Showing again while it is open makes no second window.
    coordinator->setShowTextDiffs(true);
    windows->showTextDiffsWindow(ifFloatingWindowsRole::Show::WithKeys);
    EXPECT_EQ(window(), &w);
}

TEST_F(TextDiffsWindowTest, CountReadsNoneOrTwelve)
{
    DiffWin &same = openOn(kLeft, kLeft);
    ASSERT_TRUE(waitForCount(same, QStringLiteral("No text differences detected")));
    EXPECT_FALSE(tinted(same.EditFieldLeft(), 2));

    std::vector<std::string> left, right;
    for (int i = 0; i < 24; ++i) {
        left.push_back("Line " + std::to_string(i) + " of the page");
        right.push_back(i % 2 ? "Line " + std::to_string(i) + " of the book" : left.back());
    }
    PdfFixture::writeFixture(dir.filePath(QStringLiteral("c.pdf")), linesPage(left));
    PdfFixture::writeFixture(dir.filePath(QStringLiteral("d.pdf")), linesPage(right));
    coordinator->setPDF1(dir.filePath(QStringLiteral("c.pdf")));
    coordinator->setPDF2(dir.filePath(QStringLiteral("d.pdf")));
    ASSERT_TRUE(waitForCount(same, QStringLiteral("12 text\ndifferences found")));
}

TEST_F(TextDiffsWindowTest, AMissingDocumentLeavesThePanesAsTheyWere)
{
    coordinator->setPDF1(write(QStringLiteral("a.pdf"), linesPage(kLeft)));
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    // The empty panes' count: no page text comes.
    ASSERT_TRUE(waitFor([&] {
        return w.labelDiffs().text() == QStringLiteral("No text differences detected") && w.DiffProcessor().CharDiffs();
    }));
    settle();
    EXPECT_TRUE(w.EditFieldLeft().Text().isEmpty());
    EXPECT_TRUE(w.EditFieldRight().Text().isEmpty());
    EXPECT_EQ(w.PDF1PageText(), nullptr);
}

TEST_F(TextDiffsWindowTest, ClosingTurnsTheChoiceOffOnceClearsTheBoxAndUnsubscribes)
{
    DiffWin &w = openOn(kLeft, kRight);
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));
    const qsizetype subscribers = coordinator->subscriberCount();
    observer.reset();
    w.close();
    EXPECT_FALSE(coordinator->getRasterParams().showTextDiffs());
    EXPECT_EQ(observer.count(QStringLiteral("paramsChanged")), 1);
    EXPECT_EQ(boxes.cleared, 1);
    EXPECT_EQ(coordinator->subscriberCount(), subscribers - 1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(windows->textDiffsWindowVisible());
    // Closing again, with no window, makes none.
    windows->closeTextDiffsWindow();
    EXPECT_EQ(window(), nullptr);

    // Turning the choice on again makes a new window, with the current texts; turning
    // it off closes that one.
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(waitForCount(*window(), QStringLiteral("1 text difference found")));
    coordinator->setShowTextDiffs(false);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(boxes.cleared, 2);
    EXPECT_EQ(coordinator->subscriberCount(), subscribers - 1);
}

TEST_F(TextDiffsWindowTest, ZoomToLineSendsTheRunsBoxOfThatDocument)
{
    DiffWin &w = openOn(kLeft, kRight);
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));
    // Line number 3 of the right pane: run 2 of PDF 2's page text.
    w.EditFieldRight().lineDoubleClicked(w.EditFieldRight(), 0, 3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const auto run = w.PDF2PageText()->getAttributesAtOffset(w.PDF2PageText()->getTextOffsetsArr()[2]);
    EXPECT_EQ(boxes.boxes[0].first, 2);
    EXPECT_EQ(boxes.boxes[0].second, PdfRect(run->X1, run->Y1, run->X2, run->Y2));
    w.EditFieldLeft().lineDoubleClicked(w.EditFieldLeft(), 0, 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].first, 1);
    // Line numbers outside the runs send nothing.
    for (const int64_t n : {int64_t(-1), int64_t(0), int64_t(5), int64_t(99)})
        w.zoomToLine(1, n);
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(TextDiffsWindowTest, LimitToCropIsStoredAndRefetches)
{
    PdfFixture::Page page = linesPage({"Inside the crop box"})[0];
    page.texts.push_back({"Helvetica", 12, 72, 200, "Outside the crop box"});
    page.crop = PdfRect(0, 792, 612, 600);
    loadPair(write(QStringLiteral("a.pdf"), {page}), write(QStringLiteral("b.pdf"), {page}));
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    EXPECT_TRUE(w.cbLimitToCrop().isChecked());
    ASSERT_TRUE(waitFor([&] { return !w.EditFieldLeft().Text().isEmpty(); }));
    EXPECT_FALSE(w.EditFieldLeft().Text().contains(QStringLiteral("Outside")));

    QTest::mouseClick(&w.cbLimitToCrop(), Qt::LeftButton);
    EXPECT_FALSE(w.cbLimitToCrop().isChecked());
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("winTextDiffs_LimitToCrop")).toBool(), false);
    ASSERT_TRUE(waitFor([&] { return w.EditFieldLeft().Text().contains(QStringLiteral("Outside")); }));
    EXPECT_TRUE(w.EditFieldRight().Text().contains(QStringLiteral("Outside")));

    // The next window starts with the stored choice.
    w.close();
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    EXPECT_FALSE(window()->cbLimitToCrop().isChecked());
}

TEST_F(TextDiffsWindowTest, ControlsAreReplacedAroundTheCentredCanvasAtEveryWidth)
{
    DiffWin &w = openOn(kLeft, kRight);
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));
    const int countWidth = w.labelDiffs().fontMetrics().horizontalAdvance(w.labelDiffs().text());
    struct Case {
        int width, canvasLeft, leftWidth, rightLeft, rightWidth;
    };
    const Case cases[] = {{829, 381, 361, 445, 364}, {725, 329, 309, 393, 312}, {1001, 467, 447, 531, 450}};
    for (const Case &c : cases) {
        w.resize(c.width, 500);
        QCoreApplication::processEvents();
        ASSERT_EQ(w.centralWidget()->width(), c.width);
        EXPECT_EQ(w.DiffCanvas().x(), c.canvasLeft) << c.width;
        EXPECT_EQ(w.EditFieldLeft().geometry(), QRect(20, 30, c.leftWidth, 500 - 75)) << c.width;
        EXPECT_EQ(w.EditFieldRight().geometry(), QRect(c.rightLeft, 30, c.rightWidth, 500 - 75)) << c.width;
        EXPECT_EQ(w.DiffCanvas().height(), 500 - 91) << c.width;
        EXPECT_EQ(w.Label2().x(), c.rightLeft) << c.width;
        // The count is as wide as its text at least, clear of the size chooser and
        // the check box, and centred under the canvas where that leaves room.
        const QRect count = w.labelDiffs().geometry();
        EXPECT_GE(count.width(), std::max(64, countWidth)) << c.width;
        EXPECT_FALSE(count.intersects(w.myBBFontSize().geometry())) << c.width;
        EXPECT_FALSE(count.intersects(w.cbLimitToCrop().geometry())) << c.width;
        if (c.width == 1001) {
            EXPECT_LE(std::abs(count.center().x() - (c.canvasLeft + 32)), 1);
        }
        EXPECT_EQ(w.cbLimitToCrop().geometry().right() + 1, c.width - 20) << c.width;
    }
    // The placement is stored at every resize and move and comes back in the next window.
    w.resize(760, 450);
    w.move(20, 110);
    QCoreApplication::processEvents();
    const QRect placed = w.geometry();
    w.close();
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->geometry(), placed);
    EXPECT_EQ(window()->size(), QSize(760, 450));
}

TEST_F(TextDiffsWindowTest, ContextMenuOffersZoomInToLine)
{
    DiffWin &w = openOn(kLeft, kRight);
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));
    // Picks the menu's one item once it is up, or dismisses it.
    const auto answerMenu = [](bool pick, QStringList *items) {
        QTimer::singleShot(0, [=] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible()) {
                    for (const QAction *a : menu->actions())
                        *items << a->text();
                    if (pick)
                        menu->setActiveAction(menu->actions().value(0));
                    QTest::keyClick(menu, pick ? Qt::Key_Return : Qt::Key_Escape);
                }
        });
    };
    QStringList items;
    answerMenu(true, &items);
    w.EditFieldRight().controlClickInLine(w.EditFieldRight(), 0, 4);
    EXPECT_EQ(items, QStringList{QStringLiteral("Zoom in to line")});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].first, 2);
    answerMenu(false, &items);
    w.EditFieldLeft().controlClickInLine(w.EditFieldLeft(), 0, 1);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // Over no character position no menu comes up (nothing would answer it).
    w.EditFieldLeft().controlClickInLine(w.EditFieldLeft(), -1, -1);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(TextDiffsWindowTest, FontChoosersSetBothPanesAndAreStored)
{
    // A stored size row outside the list and a font no longer installed fall back
    // to 12 points and "System".
    modV4Globals::gThePrefs->putIntegerPref(QStringLiteral("diffsFontSizeIndex"), 40);
    modV4Globals::gThePrefs->putPref(QStringLiteral("diffsFontName"), QStringLiteral("No Such Font Here"));
    DiffWin &w = openOn(kLeft, kRight);
    EXPECT_EQ(w.myBBFontSize().listCount(), 13);
    EXPECT_EQ(w.myBBFontSize().getCaptionForCurrentItem(), QStringLiteral("12"));
    EXPECT_EQ(w.myBBFont().getListIndex(), 0);
    EXPECT_EQ(w.myBBFont().getCaptionForCurrentItem(), QStringLiteral("System"));
    EXPECT_EQ(w.myBBFont().getCaptionForListIndex(1), QStringLiteral("SmallSystem"));
    for (CustomScrollableEditField *pane : {&w.EditFieldLeft(), &w.EditFieldRight()}) {
        EXPECT_EQ(pane->TextSize(), 12);
        EXPECT_EQ(pane->TextFont(), QStringLiteral("System"));
    }
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));

    // Picking 18 sizes both panes and their line numbers, stores the row and diffs again.
    emit w.myBBFontSize().MenuAction(w.myBBFontSize().menuItem(7));
    for (CustomScrollableEditField *pane : {&w.EditFieldLeft(), &w.EditFieldRight()}) {
        EXPECT_EQ(pane->TextSize(), 18);
        EXPECT_EQ(pane->LineNumbersTextSize(), 18);
    }
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("diffsFontSizeIndex")).toInt(), 7);
    ASSERT_TRUE(waitForCount(w, QStringLiteral("1 text difference found")));

    emit w.myBBFont().MenuAction(w.myBBFont().menuItem(1));
    EXPECT_EQ(w.EditFieldRight().TextFont(), QStringLiteral("SmallSystem"));
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("diffsFontName")).toString(), QStringLiteral("SmallSystem"));

    // The next window opens with the stored choices.
    w.close();
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->EditFieldLeft().TextSize(), 18);
    EXPECT_EQ(window()->myBBFont().getCaptionForCurrentItem(), QStringLiteral("SmallSystem"));
}

TEST_F(TextDiffsWindowTest, TakesTheSharedMenuBarAndClosesOnItsOwnCloseItem)
{
    struct MenuRole : ifMenuRole {
        std::vector<QMainWindow *> barsOn;
        void installMainMenuBarOn(QMainWindow *window) override { barsOn.push_back(window); }
    };
    auto menus = std::make_shared<MenuRole>();
    const modRoles::ScopedRole<ifMenuRole> role(menus);
    DiffWin &w = openOn(kLeft, kRight);
    EXPECT_EQ(menus->barsOn, std::vector<QMainWindow *>{&w});
    EXPECT_FALSE(w.handlesMenuItem(QStringLiteral("ViewCloseView")));
    EXPECT_FALSE(w.doMenuItem(QStringLiteral("ViewCloseView")));
    EXPECT_EQ(window(), &w);
    EXPECT_TRUE(w.handlesMenuItem(QStringLiteral("fileclose")));
    EXPECT_TRUE(w.doMenuItem(QStringLiteral("FileClose")));
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(coordinator->getRasterParams().showTextDiffs());
}
