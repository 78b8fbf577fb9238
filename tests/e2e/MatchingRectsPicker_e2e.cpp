// The matching-rectangles picker in the real program: b.pdf is a.pdf with its one
// block moved right and down. The user chooses "Cust. Align" > "By objects", clicks the
// block in each of the picker's views (each turns red-outlined) and presses OK: the
// viewer then lays the pages over each other and finds nothing changed.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QThread>
#include <climits>

namespace {

class MatchingRectsPickerE2e : public e2e::ProgramWindowsE2e {
protected:
    // Pages of 500 x 400 pt with one blue block; in b.pdf it lies 40 pt right and 30 pt lower.
    void writeShiftedPair()
    {
        const auto page = [](double dx, double dy) {
            PdfFixture::Page p;
            p.media = PdfRect(0, 400, 500, 0);
            p.rects.push_back({PdfRect(150 + dx, 260 - dy, 250 + dx, 200 - dy), 0x2040C0});
            return p;
        };
        PdfFixture::writeFixture(scratchPath("a.pdf"), {page(0, 0)});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page(40, 30)});
    }

    // The canvases of the picker's two views (below and right of their rulers) in its
    // window (no window manager: no frame around it).
    static constexpr QRect kView1{48, 121, 403, 267};
    static constexpr QRect kView2{518, 121, 403, 267};
    // OK, the right one of the pair at the bottom right.
    static constexpr QPoint kOK{946 - 30, 429 + 11};

    // The block's blue, lightened by the views' wash over the page.
    static bool isBlue(QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 50; }
    // The viewer's red of changed pixels.
    static bool isRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 70; }
    // A picked rectangle's outline, drawn partly see-through.
    static bool isOutline(QRgb c) { return qRed(c) > 150 && qRed(c) > qGreen(c) + 50 && qRed(c) > qBlue(c) + 50; }

    // The box around the pixels of a kind in a part of a picture.
    static std::optional<QRect> boxOf(const QImage &shot, const QRect &part, bool (*kind)(QRgb))
    {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = part.top(); y <= part.bottom() && y < shot.height(); ++y)
            for (int x = part.left(); x <= part.right() && x < shot.width(); ++x)
                if (kind(shot.pixel(x, y))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0)
            return std::nullopt;
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

TEST_F(MatchingRectsPickerE2e, ABlockClickedInBothViewsLinesThePagesUp)
{
    writeShiftedPair();
    const std::optional<ComparedPairWindows> pair = openDifferingPair();
    ASSERT_TRUE(pair);
    std::optional<e2e::Window> control = pair->control, viewer = pair->viewer;
    QString status;
    // Shown as the difference, the two blocks are apart and marked red.
    ASSERT_TRUE(key(*viewer, "ctrl+alt+3"));
    const QImage before = waitForPicture(*viewer, "before-difference", [](const QImage &s) {
        return e2e::countPixels(withoutSidePanel(s), isRed) > 50;
    });
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(raiseWindow(*control));

    // "Cust. Align" (27, 567 in the control window's content, 88 x 22), its second row.
    ASSERT_TRUE(clickControl(*control, {27 + 44, 567 + 11}));
    QThread::msleep(300);
    ASSERT_TRUE(key(*control, "Down Down Return"));
    std::optional<e2e::Window> picker = waitForWindow("Select Matching Rectangles");
    ASSERT_TRUE(picker) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*picker, {0, 0}));
    ASSERT_TRUE(raiseWindow(*picker));
    picker = refreshed(*picker);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->rect.size(), QSize(966, 468));

    // Both pages whole at Fit: 400 pt high in a canvas 267 high, the blocks 100 pt
    // wide about 67 pixels.
    const QImage opened = waitForPicture(*picker, "opened", [](const QImage &s) {
        const auto b1 = boxOf(s, kView1, isBlue), b2 = boxOf(s, kView2, isBlue);
        return b1 && b2 && std::abs(b1->width() - 67) <= 3 && std::abs(b2->width() - 67) <= 3;
    });
    ASSERT_FALSE(opened.isNull()) << qPrintable(program().output());
    const QRect block1 = *boxOf(opened, kView1, isBlue), block2 = *boxOf(opened, kView2, isBlue);
    EXPECT_NEAR(block1.width(), 67, 3);
    EXPECT_NEAR(block2.width(), 67, 3);
    // b.pdf's block lies further right and lower in its view, by about 40 and 30 pt.
    EXPECT_NEAR((block2.left() - kView2.left()) - (block1.left() - kView1.left()), 27, 3);
    EXPECT_NEAR(block2.top() - block1.top(), 20, 3);

    ASSERT_TRUE(click(*picker, block1.center()));
    QThread::msleep(200);
    ASSERT_TRUE(click(*picker, block2.center()));
    // Each picked block is outlined in red.
    const QImage picked = waitForPicture(*picker, "picked", [&](const QImage &s) {
        for (const auto &[view, block] : {std::pair{kView1, block1}, std::pair{kView2, block2}}) {
            const auto outline = boxOf(s, view, isOutline);
            if (!outline || !outline->adjusted(-2, -2, 2, 2).contains(block) || !block.adjusted(-3, -3, 3, 3).contains(*outline))
                return false;
        }
        return true;
    });
    ASSERT_FALSE(picked.isNull()) << qPrintable(program().output());
    // The outline lies around the block, and nowhere else.
    for (const auto &[view, block] : {std::pair{kView1, block1}, std::pair{kView2, block2}}) {
        const QRect outline = *boxOf(picked, view, isOutline);
        EXPECT_TRUE(outline.adjusted(-2, -2, 2, 2).contains(block)) << outline.x() << "," << outline.y();
        EXPECT_TRUE(block.adjusted(-3, -3, 3, 3).contains(outline)) << outline.x() << "," << outline.y();
    }
    ASSERT_TRUE(click(*picker, kOK));
    ASSERT_TRUE(waitForWindowGone(*picker)) << qPrintable(program().output());

    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer && raiseWindow(*viewer));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "No differences detected", status, 20000)) << qPrintable(status);
    // The status line may come before the aligned page is painted: the page is waited
    // for, painted and without a red mark.
    const QImage difference = waitForPicture(*viewer, "aligned-difference", [](const QImage &s) {
        return viewerPagePainted(s) && e2e::countPixels(withoutSidePanel(s), isRed) == 0;
    });
    ASSERT_FALSE(difference.isNull());
    EXPECT_EQ(e2e::countPixels(withoutSidePanel(difference), isRed), 0);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
