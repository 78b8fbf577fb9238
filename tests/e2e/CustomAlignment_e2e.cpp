// Custom alignment and scaling in the real program: PDF 2 is PDF 1 at half its size.
// The user chooses "Cust. Align & Scale" > "By points" and picks two blocks in turn:
// in each run a block clicked in both whole pages, then 10X and its middle clicked in
// both, then OK. PDF 2 is then shown twice as large on PDF 1, and the viewer finds
// nothing changed.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QThread>
#include <algorithm>
#include <climits>
#include <vector>

namespace {

class CustomAlignmentE2e : public e2e::ProgramWindowsE2e {
protected:
    // Two 10 pt blocks on a page of 600 pt, far apart; b.pdf the same page at 50 %.
    void writeHalfSizePair()
    {
        const auto page = [](double s) {
            PdfFixture::Page p;
            p.media = PdfRect(0, 600 * s, 600 * s, 0);
            p.rects.push_back({PdfRect(195 * s, 405 * s, 205 * s, 395 * s)});
            p.rects.push_back({PdfRect(445 * s, 155 * s, 455 * s, 145 * s)});
            return p;
        };
        PdfFixture::writeFixture(scratchPath("a.pdf"), {page(1)});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page(0.5)});
    }

    // The picker's parts, in its window (no window manager: no frame around it).
    static constexpr QRect kView1{20, 94, 300, 300};
    static constexpr QRect kPreview{333, 94, 300, 300};
    static constexpr QRect kView2{646, 94, 300, 300};
    static QPoint segment(int index) { return {20 + 49 * index + 24, 438}; }
    static constexpr QPoint kOK{946 - 30, 429 + 11};
    // The viewer's page at 100 %, below its rulers.
    static constexpr QRect kViewerPage{64, 88, 598, 576};
    static bool isRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 70; }

    // The blocks' ink in a part of a picture, top first, each the box around its dark
    // pixels (the marker drawn over a block, red and white, is not ink).
    static std::vector<QRect> blocks(const QImage &shot, const QRect &part)
    {
        std::vector<QRect> found;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) {
                if (!e2e::isDark(shot.pixel(x, y), 80))
                    continue;
                const QPoint p(x, y);
                auto near = std::find_if(found.begin(), found.end(),
                                         [&](const QRect &r) { return r.adjusted(-8, -8, 8, 8).contains(p); });
                if (near == found.end())
                    found.push_back(QRect(p, QSize(1, 1)));
                else
                    *near |= QRect(p, QSize(1, 1));
            }
        // Pieces of one block that the marker parts meet up further down.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < found.size() && !merged; ++i)
                for (size_t j = i + 1; j < found.size() && !merged; ++j)
                    if (found[i].adjusted(-8, -8, 8, 8).intersects(found[j])) {
                        found[i] |= found[j];
                        found.erase(found.begin() + qsizetype(j));
                        merged = true;
                    }
        }
        std::sort(found.begin(), found.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        return found;
    }
    // Clicks the middle of the block'th block of a view; false when it is not there.
    bool clickBlock(const e2e::Window &picker, const QImage &shot, const QRect &view, size_t block)
    {
        const std::vector<QRect> b = blocks(shot, view);
        if (b.size() <= block)
            return false;
        const QRect &r = b[block];
        return click(picker, QPoint((r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2));
    }

    // One run of the picker: the block'th block picked in both pages at Fit, then its
    // middle at 10X, then OK.
    void pickBlock(size_t block, const QString &name)
    {
        SCOPED_TRACE(qPrintable(name));
        std::optional<e2e::Window> picker = waitForWindow("Select Matching Points");
        ASSERT_TRUE(picker) << qPrintable(program().output());
        ASSERT_TRUE(moveWindow(*picker, {0, 0}));
        ASSERT_TRUE(raiseWindow(*picker));
        picker = refreshed(*picker);
        ASSERT_TRUE(picker);
        const QImage fit = waitForPicture(*picker, name + "-fit", [](const QImage &s) {
            return blocks(s, kView1).size() == 2 && blocks(s, kView2).size() == 2;
        });
        ASSERT_FALSE(fit.isNull()) << qPrintable(program().output());
        ASSERT_TRUE(clickBlock(*picker, fit, kView1, block));
        QThread::msleep(200);
        ASSERT_TRUE(clickBlock(*picker, fit, kView2, block));
        QThread::msleep(200);

        // 10X: each view around its pick, one block in each, PDF 2's half as large.
        ASSERT_TRUE(click(*picker, segment(3)));
        const QImage zoomed = waitForPicture(*picker, name + "-10x", [](const QImage &s) {
            const std::vector<QRect> b1 = blocks(s, kView1), b2 = blocks(s, kView2);
            return b1.size() == 1 && b2.size() == 1 && b1[0].width() > 80 && b2[0].width() > 40 &&
                   b2[0].width() < 60;
        });
        ASSERT_FALSE(zoomed.isNull()) << qPrintable(program().output());
        ASSERT_TRUE(clickBlock(*picker, zoomed, kView1, 0));
        QThread::msleep(200);
        ASSERT_TRUE(clickBlock(*picker, zoomed, kView2, 0));
        QThread::msleep(500);
        screenshot(*picker, name + "-picked");
        ASSERT_TRUE(click(*picker, kOK));
        ASSERT_TRUE(waitForWindowGone(*picker)) << qPrintable(program().output());
    }
};

TEST_F(CustomAlignmentE2e, TwoPointsTwiceScalePDF2AndLineThePagesUp)
{
    writeHalfSizePair();
    const std::optional<ComparedPairWindows> pair = openDifferingPair();
    ASSERT_TRUE(pair);
    std::optional<e2e::Window> control = pair->control, viewer = pair->viewer;
    QString status;
    // Shown as the difference, PDF 2's blocks are apart from PDF 1's and marked red.
    ASSERT_TRUE(key(*viewer, "ctrl+alt+3"));
    const QImage before = waitForPicture(*viewer, "before-difference", [](const QImage &s) {
        return e2e::countPixels(withoutSidePanel(s), isRed) > 50;
    });
    ASSERT_FALSE(before.isNull());
    ASSERT_TRUE(raiseWindow(*control));

    // "Cust. Align & Scale" (123, 567 in the control window's content, 128 x 22), its
    // first row.
    ASSERT_TRUE(clickControl(*control, {123 + 64, 567 + 11}));
    QThread::msleep(300);
    ASSERT_TRUE(key(*control, "Down Return"));
    pickBlock(0, "point1");
    if (HasFatalFailure())
        return;
    pickBlock(1, "point2");
    if (HasFatalFailure())
        return;

    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer && raiseWindow(*viewer));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "No differences detected", status, 20000)) << qPrintable(status);
    // The status line may come before the aligned page is painted: the page is waited
    // for, drawn (mostly white) and without a red mark.
    const auto white = [](QRgb c) { return qGray(c) > 250; };
    const QImage difference = waitForPicture(*viewer, "aligned-difference", [&](const QImage &s) {
        return e2e::countPixels(withoutSidePanel(s), isRed) == 0 &&
               e2e::countPixels(s, kViewerPage, white) > kViewerPage.width() * kViewerPage.height() / 2;
    });
    ASSERT_FALSE(difference.isNull());
    EXPECT_EQ(e2e::countPixels(withoutSidePanel(difference), isRed), 0);
    // PDF 2 shown twice as large: its blocks where PDF 1's are, and as large. Each
    // document is waited for by the name the viewer shows above its page ("PDF 1",
    // "PDF 2"), which changes with the shown document, and its two blocks in ink.
    const auto showsOtherDocument = [](const QImage &was) {
        return [was](const QImage &s) {
            return shownDisplayName(s) != shownDisplayName(was) && blocks(s, kViewerPage).size() == 2;
        };
    };
    ASSERT_TRUE(key(*viewer, "ctrl+alt+1"));
    const QImage pdf1 = waitForPicture(*viewer, "aligned-pdf1", showsOtherDocument(difference));
    ASSERT_FALSE(pdf1.isNull());
    const std::vector<QRect> blocks1 = blocks(pdf1, kViewerPage);
    ASSERT_TRUE(key(*viewer, "ctrl+alt+2"));
    const QImage pdf2 = waitForPicture(*viewer, "aligned-pdf2", showsOtherDocument(pdf1));
    ASSERT_FALSE(pdf2.isNull());
    const std::vector<QRect> blocks2 = blocks(pdf2, kViewerPage);
    ASSERT_EQ(blocks1.size(), 2u);
    EXPECT_EQ(blocks1, blocks2);
    EXPECT_GE(blocks1[0].width(), 9);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
