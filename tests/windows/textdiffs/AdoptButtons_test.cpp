#include "TextDiffsTestSupport.h"

#include "textdiff/WexDiffCanvas.h"
#include "windows/textdiffs/DiffWinAdoptBtn.h"

#include <QPainter>

namespace {

using WexDiff::Side;

// A button on a red ground, shown, so its paint can be grabbed with what lies behind.
struct ButtonOnGround {
    QWidget ground;
    DirectionalButton *button;
    ButtonOnGround()
    {
        ground.resize(20, 20);
        ground.setAutoFillBackground(true);
        QPalette p = ground.palette();
        p.setColor(QPalette::Window, Qt::red);
        ground.setPalette(p);
        button = new DirectionalButton(&ground);
        button->setGeometry(0, 0, 14, 15);
        ground.show();
    }
    QImage picture() { return ground.grab().toImage(); }
};

// The adopt-button members added since the last rebuild, by index.
std::vector<DiffWinAdoptBtn *> addedMembers(const DiffWin &w)
{
    std::vector<DiffWinAdoptBtn *> members;
    for (int64_t i = 1; i <= w.maxAdoptBtnIdx(); ++i)
        members.push_back(w.adoptBtn(i));
    return members;
}

// The canvas row a member's middle lies at.
int middleRow(const DiffWin &w, const DirectionalButton &b)
{
    return b.mapTo(w.centralWidget(), QPoint(0, 0)).y() - w.DiffCanvas().y() + b.height() / 2;
}

WexDiff::Difference heldDifference(const DirectionalButton &b)
{
    return std::any_cast<WexDiff::Difference>(b.mUserInfo);
}

std::vector<std::string> numberedLines(int count, const std::string &what)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("Line " + std::to_string(i) + " of the " + what);
    return lines;
}

// One page of many lines, 8 points apart.
std::vector<PdfFixture::Page> denseLinesPage(const std::vector<std::string> &lines)
{
    return PdfFixture::linesPage(lines, 6, 8, 770);
}

// Waits until both passes are through with that many line differences.
bool waitForDiff(DiffWin &w, int64_t lineDiffs)
{
    const auto through = [&] {
        const auto lines = w.DiffProcessor().LineDiffs();
        // The marks of a diff on texts still on their way into the panes are held until
        // the panes hold them.
        return lines && lines->size() == lineDiffs && w.DiffProcessor().CharDiffs() && w.panesSettled();
    };
    QElapsedTimer timer;
    timer.start();
    while (!through() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const bool done = through();
    if (!done)
        ADD_FAILURE() << "no diff with " << lineDiffs << " line differences";
    return done;
}

}  // namespace

TEST(DirectionalButtonTest, PaintsAWhiteBoxWithChevronsTowardsItsSide)
{
    ButtonOnGround g;
    struct Case {
        bool toLeft;
        QPoint black, white;  // a chevron tip, and where only the other direction draws
    };
    for (const Case &c : {Case{true, QPoint(4, 7), QPoint(10, 7)}, Case{false, QPoint(10, 7), QPoint(4, 7)}}) {
        g.button->mToLeft = c.toLeft;
        g.button->mColor = Qt::green;  // kept, never drawn
        for (const bool enabled : {true, false}) {
            g.button->setEnabled(enabled);
            const QImage img = g.picture();
            EXPECT_EQ(img.pixelColor(c.black), QColor(Qt::black)) << c.toLeft << enabled;
            EXPECT_EQ(img.pixelColor(c.white), QColor(Qt::white)) << c.toLeft << enabled;
            EXPECT_EQ(img.pixelColor(7, 0), QColor(Qt::black)) << "outline";
            EXPECT_EQ(img.pixelColor(13, 7), QColor(Qt::black)) << "outline";
            EXPECT_EQ(img.pixelColor(2, 12), QColor(Qt::white));
            EXPECT_EQ(img.pixelColor(16, 7), QColor(Qt::red)) << "beside the button";
        }
    }
    g.button->hide();
    EXPECT_EQ(g.picture().pixelColor(7, 7), QColor(Qt::red));
}

TEST(DirectionalButtonTest, ActionOnlyWhenTheReleaseLiesInside)
{
    ButtonOnGround g;
    int actions = 0;
    g.button->Action = [&](DirectionalButton &b) {
        EXPECT_EQ(&b, g.button);
        ++actions;
    };
    struct Case {
        QPoint release;
        int actions;
    };
    // Widths and heights count as outside.
    for (const Case &c : {Case{{5, 5}, 1}, Case{{13, 14}, 1}, Case{{0, 0}, 1}, Case{{14, 5}, 0}, Case{{5, 15}, 0},
                          Case{{-1, 5}, 0}, Case{{30, 30}, 0}}) {
        actions = 0;
        QTest::mousePress(g.button, Qt::LeftButton, {}, QPoint(3, 4));
        EXPECT_EQ(g.button->mX, 3);
        EXPECT_EQ(g.button->mY, 4);
        QTest::mouseRelease(g.button, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(actions, c.actions) << c.release.x() << "," << c.release.y();
    }
}

TEST_F(TextDiffsWindowTest, MarkersFollowTheMiddleOfEachSideWithinTheCanvasMargins)
{
    DiffWin &w = openOn({"a", "b"}, {"a", "b"});
    ASSERT_TRUE(waitForCount(w, QStringLiteral("No text differences detected")));
    // Only the hidden template: nothing differs.
    EXPECT_EQ(w.maxAdoptBtnIdx(), 0);
    ASSERT_NE(w.adoptBtn(0), nullptr);
    EXPECT_FALSE(w.adoptBtn(0)->isVisibleTo(&w));
    EXPECT_EQ(w.adoptBtn(1), nullptr);

    WexDiffCanvas &canvas = w.DiffCanvas();
    const int H = canvas.height();
    const int canvasLeft = canvas.x();
    QImage picture(canvas.size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    struct Case {
        int64_t lt, lb, rt, rb;
        int leftRow, rightRow;  // -1: no markers
    };
    const Case cases[] = {
        {10, 21, 30, 40, 15, 35},                           // the middles as they are
        {4, 4, 100, 120, 9, 110},                           // raised to 2 below the top edge
        {0, 0, 50, 50, 9, 50},                              // a middle exactly on the top edge
        {H - 27, H + 13, 40, H, H - 9, 40 + (H - 40) / 2},  // lowered to 2 above the bottom edge
        {-10, 5, 50, 60, -1, -1},                           // one middle above the canvas
        {50, 60, H - 7, H + 13, -1, -1},                    // one middle below it
        {H, H, 10, 12, H - 9, 11},                          // exactly at the height still counts
    };
    for (const Case &c : cases) {
        const int64_t before = w.maxAdoptBtnIdx();
        const WexDiff::Difference d(c.lt / 10, c.lt / 10 + 1, c.rt / 10, c.rt / 10 + 1);
        canvas.PaintMarker(canvas, painter, d, c.lt, c.lb, c.rt, c.rb);
        if (c.leftRow < 0) {
            EXPECT_EQ(w.maxAdoptBtnIdx(), before) << c.lt;
            continue;
        }
        ASSERT_EQ(w.maxAdoptBtnIdx(), before + 2) << c.lt;
        const DiffWinAdoptBtn *left = w.adoptBtn(before + 1);
        const DiffWinAdoptBtn *right = w.adoptBtn(before + 2);
        ASSERT_TRUE(left && right);
        EXPECT_EQ(middleRow(w, *left), c.leftRow) << c.lt;
        EXPECT_EQ(middleRow(w, *right), c.rightRow) << c.lt;
        EXPECT_EQ(left->mapTo(w.centralWidget(), QPoint(0, 0)).x(), canvasLeft + 2);
        EXPECT_EQ(right->mapTo(w.centralWidget(), QPoint(0, 0)).x(), canvasLeft + 64 - 14 - 2);
        EXPECT_TRUE(left->mToLeft);
        EXPECT_FALSE(right->mToLeft);
        for (const DiffWinAdoptBtn *b : {left, right}) {
            EXPECT_EQ(b->size(), QSize(14, 15));
            EXPECT_TRUE(b->isVisibleTo(&w));
            EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(heldDifference(*b), d);
        }
    }
    // A block over rows 10 to 21: its left marker's top is the canvas's top + 8.
    EXPECT_EQ(w.adoptBtn(1)->mapTo(w.centralWidget(), QPoint(0, 0)).y(), canvas.y() + 8);
    painter.end();
}

TEST_F(TextDiffsWindowTest, EachDrawnDifferenceGetsTwoMarkersAndItsColour)
{
    // A changed line, a line only in PDF 2 and a line only in PDF 1.
    DiffWin &w = openOn({"First line", "Second line", "Third line", "Fourth line", "Fifth line", "Sixth line"},
                        {"First line", "Second changed", "Third line", "Inserted line", "Fourth line", "Sixth line"});
    ASSERT_TRUE(waitForDiff(w, 3));
    const auto lineDiffs = w.DiffProcessor().LineDiffs();
    ASSERT_EQ(w.maxAdoptBtnIdx(), 6);
    const std::vector<DiffWinAdoptBtn *> members = addedMembers(w);
    for (size_t k = 0; k < 3; ++k) {
        const DiffWinAdoptBtn *left = members[2 * k];
        const DiffWinAdoptBtn *right = members[2 * k + 1];
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->Index(), int64_t(2 * k + 1));
        EXPECT_TRUE(left->mToLeft);
        EXPECT_FALSE(right->mToLeft);
        EXPECT_EQ(heldDifference(*left), lineDiffs->at(int64_t(k)));
        EXPECT_EQ(heldDifference(*right), lineDiffs->at(int64_t(k)));
    }

    // The rows the canvas is given are the panes' rows: the changed line's first
    // canvas row is tinted in the left pane, the row above it is not.
    WexDiffCanvas &canvas = w.DiffCanvas();
    const auto row = [&](Side side, int64_t line, bool top) {
        return int(canvas.VerticalOffset(canvas, side, line, top));
    };
    const WexDiff::Difference &changed = lineDiffs->at(0);
    const QImage shown = w.centralWidget()->grab().toImage();
    const int paneX = w.EditFieldLeft().geometry().right() - 30;
    const int firstRow = canvas.y() + row(Side::Left, changed.LeftStart(), true);
    EXPECT_EQ(shown.pixelColor(paneX, firstRow + 1), QColor(0xFA, 0xFA, 0x00));
    EXPECT_NE(shown.pixelColor(paneX, firstRow - 2), QColor(0xFA, 0xFA, 0x00));

    // Connector colours: lines on both sides; lines only on the right (an empty left
    // range); lines only on the left (an empty right range).
    const QImage &backdrop = canvas.backdrop();
    const int W = canvas.width();
    const auto middleOf = [&](const WexDiff::Difference &d, Side side) {
        const int64_t top = row(side, d.Start(side), true);
        const int64_t end = side == Side::Left ? d.LeftEnd() : d.RightEnd();
        return int(end < 0 ? top : (top + row(side, end, false)) / 2);
    };
    EXPECT_EQ(backdrop.pixelColor(W / 2, (middleOf(changed, Side::Left) + middleOf(changed, Side::Right)) / 2),
              QColor(0xFF, 0x3B, 0x05));
    const WexDiff::Difference &inserted = lineDiffs->at(1);
    ASSERT_EQ(inserted.LeftEnd(), -1);
    EXPECT_EQ(backdrop.pixelColor(W - 2, middleOf(inserted, Side::Right)), QColor(0x00, 0xAC, 0xDE));
    const WexDiff::Difference &removed = lineDiffs->at(2);
    ASSERT_EQ(removed.RightEnd(), -1);
    EXPECT_EQ(backdrop.pixelColor(1, middleOf(removed, Side::Left)), QColor(0x6F, 0xBA, 0x78));
    // The one-sided block's marker on its empty side sits where the lines are missing.
    EXPECT_EQ(middleRow(w, *members[2]), std::max(9, int(row(Side::Left, inserted.LeftStart(), true))));

    // A click on a marker changes nothing.
    const QString leftText = w.EditFieldLeft().Text();
    QTest::mouseClick(members[0], Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(w.EditFieldLeft().Text(), leftText);
    EXPECT_EQ(w.EditFieldLeft().SelLength(), 0);
    EXPECT_EQ(w.maxAdoptBtnIdx(), 6);
}

TEST_F(TextDiffsWindowTest, ScrollingReplacesTheMarkersAtTheNewRows)
{
    std::vector<std::string> left = numberedLines(80, "page"), right = left;
    for (size_t i = 3; i < right.size(); i += 6)
        right[i] = "Line " + std::to_string(i) + " of the book";
    loadPair(write(QStringLiteral("a.pdf"), denseLinesPage(left)), write(QStringLiteral("b.pdf"), denseLinesPage(right)));
    coordinator->setShowTextDiffs(true);
    ASSERT_NE(window(), nullptr);
    DiffWin &w = *window();
    // The smallest window: twenty rows scrolled take every block's middle off the canvas.
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitForDiff(w, 13));
    ASSERT_GT(w.maxAdoptBtnIdx(), 0);
    std::vector<QPointer<DiffWinAdoptBtn>> before;
    for (DiffWinAdoptBtn *b : addedMembers(w))
        before.emplace_back(b);

    // Only the left pane scrolled: every block's middle on one side or the other
    // is off the canvas, so none has markers.
    w.EditFieldLeft().setScrollPosition(20);
    QCoreApplication::processEvents();
    for (const auto &b : before)
        EXPECT_TRUE(b.isNull());
    EXPECT_EQ(w.maxAdoptBtnIdx(), 0);
    w.EditFieldRight().setScrollPosition(20);
    QCoreApplication::processEvents();
    const int64_t count = w.maxAdoptBtnIdx();
    ASSERT_GT(count, 0);
    EXPECT_LE(count, 2 * w.DiffProcessor().LineDiffs()->size());
    EXPECT_EQ(count % 2, 0);
    EXPECT_EQ(w.adoptBtn(count + 1), nullptr);
    WexDiffCanvas &canvas = w.DiffCanvas();
    const int H = canvas.height();
    for (DiffWinAdoptBtn *b : addedMembers(w)) {
        ASSERT_NE(b, nullptr);
        const WexDiff::Difference d = heldDifference(*b);
        const Side side = b->mToLeft ? Side::Left : Side::Right;
        const int64_t top = canvas.VerticalOffset(canvas, side, d.Start(side), true);
        const int64_t bottom = canvas.VerticalOffset(canvas, side, side == Side::Left ? d.LeftEnd() : d.RightEnd(), false);
        EXPECT_EQ(middleRow(w, *b), std::clamp<int64_t>(top + (bottom - top) / 2, 9, H - 9));
    }
}

TEST_F(TextDiffsWindowTest, MovingTheWindowStoresItsPlacement)
{
    DiffWin &w = openOn({"a"}, {"b"});
    w.move(140, 160);
    QCoreApplication::processEvents();
    // The client area, as the restore sets it.
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("winTextDiffsLeft")).toInt(), w.geometry().x());
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("winTextDiffsTop")).toInt(), w.geometry().y());
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("winTextDiffsWidth")).toInt(), w.width());
    EXPECT_EQ(w.pos(), QPoint(140, 160));
}
