// The matching-points picker in the real program: two documents with the same block,
// the second's moved; the user chooses "Cust. Align" > "By points", clicks the block in
// both whole pages, zooms to 10X, clicks the block's middle in both again and confirms.
// The preview shows the two blocks meeting, and the viewer then finds no difference.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QThread>
#include <climits>

namespace {

class MatchingPointsPickerE2e : public e2e::ProgramWindowsE2e {
protected:
    // A 10 pt block, alone on a page of 600 pt so that it is the only ink; in b.pdf it
    // is 40 pt to the right and 30 pt lower. At Fit a view pixel is 2 pt, so a click on
    // the block's middle pixel picks its middle exactly.
    void writeShiftedPair()
    {
        const auto page = [](double dx, double dy) {
            PdfFixture::Page p;
            p.media = PdfRect(0, 600, 600, 0);
            p.rects.push_back({PdfRect(195 + dx, 405 + dy, 205 + dx, 395 + dy)});
            return p;
        };
        PdfFixture::writeFixture(scratchPath("a.pdf"), {page(0, 0)});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page(40, -30)});
    }

    // The dialog's parts, in its window (no window manager: no frame around it).
    static constexpr QRect kView1{20, 94, 300, 300};
    static constexpr QRect kPreview{333, 94, 300, 300};
    static constexpr QRect kView2{646, 94, 300, 300};
    static QPoint segment(int index) { return {20 + 49 * index + 24, 438}; }

    // The block's middle in a part of a picture: the middle of the box around its ink
    // (the marker drawn over it, red and white, and the mouse lines are not ink).
    static std::optional<QPointF> blockCentre(const QImage &shot, const QRect &part)
    {
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                if (e2e::isDark(shot.pixel(x, y), 80)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return std::nullopt;
        return QPointF((left + right + 1) * 0.5 - part.left(), (top + bottom + 1) * 0.5 - part.top());
    }
    // In the preview PDF 1's ink alone is dark, PDF 2's alone light, paper mid-grey.
    static qint64 previewDark(const QImage &shot) { return e2e::countPixels(shot, kPreview, [](QRgb c) { return qGray(c) < 90; }); }
    static qint64 previewLight(const QImage &shot)
    {
        return e2e::countPixels(shot, kPreview, [](QRgb c) { return qGray(c) > 230; });
    }
    // Clicks the block of a view, `off` pixels beside its middle; false when it is not
    // to be seen there.
    bool clickBlock(const e2e::Window &picker, const QImage &shot, const QRect &view, QPoint off = {})
    {
        const std::optional<QPointF> c = blockCentre(shot, view);
        if (!c)
            return false;
        return click(picker, view.topLeft() + QPoint(int(std::floor(c->x())), int(std::floor(c->y()))) + off);
    }
};

TEST_F(MatchingPointsPickerE2e, TwoPicksAt10XLineThePagesUp)
{
    writeShiftedPair();
    const std::optional<ComparedPairWindows> pair = openDifferingPair();
    ASSERT_TRUE(pair);
    std::optional<e2e::Window> control = pair->control, viewer = pair->viewer;
    QString status;

    // "Cust. Align" (27, 567 in the control window's content, 88 x 22), its first row.
    ASSERT_TRUE(clickControl(*control, {27 + 44, 567 + 11}));
    QThread::msleep(300);
    ASSERT_TRUE(key(*control, "Down Return"));
    std::optional<e2e::Window> picker = waitForWindow("Select Matching Points");
    ASSERT_TRUE(picker) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*picker, {0, 0}));
    ASSERT_TRUE(raiseWindow(*picker));
    picker = refreshed(*picker);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->rect.size(), QSize(966, 468));

    // Fit: both whole pages, no preview yet. PDF 1's block clicked on its middle, PDF 2's
    // a pixel (2 pt) off.
    const auto white = [](QRgb c) { return c == qRgb(255, 255, 255); };
    QImage fit = waitForPicture(*picker, "fit", [&](const QImage &s) {
        return blockCentre(s, kView1).has_value() && blockCentre(s, kView2).has_value() &&
               e2e::countPixels(s, kPreview, white) == 300 * 300;
    });
    ASSERT_FALSE(fit.isNull()) << qPrintable(program().output());
    EXPECT_EQ(e2e::countPixels(fit, kPreview, white), 300 * 300);
    ASSERT_TRUE(clickBlock(*picker, fit, kView1));
    ASSERT_TRUE(clickBlock(*picker, fit, kView2, {1, 1}));

    // 10X: each view around its picked point; in the preview the blocks lie apart.
    ASSERT_TRUE(click(*picker, segment(3)));
    const QImage zoomed = waitForPicture(*picker, "10x", [](const QImage &s) {
        const auto c = blockCentre(s, kView1);
        return c && previewDark(s) > 500 && previewLight(s) > 500;
    });
    ASSERT_FALSE(zoomed.isNull()) << qPrintable(program().output());

    // The precise picks, each on its block's middle: in the preview both blocks then lie
    // on its centre, where they cancel out into the paper's grey.
    ASSERT_TRUE(clickBlock(*picker, zoomed, kView1));
    QThread::msleep(200);
    ASSERT_TRUE(clickBlock(*picker, zoomed, kView2));
    const auto doubled = [](QRgb c) { return qGray(c) < 110 || qGray(c) > 150; };
    const QImage both = waitForPicture(*picker, "both-picked", [&](const QImage &s) {
        return previewDark(s) < 600 && previewLight(s) < 600 && e2e::countPixels(s, kPreview, doubled) < 1200;
    });
    ASSERT_FALSE(both.isNull()) << previewDark(screenshot(*picker, "unmet")) << " dark pixels left";
    // The grey of the met blocks is the paper's: nothing doubled anywhere in the square.
    EXPECT_LT(e2e::countPixels(both, kPreview, doubled), 1200);
    // The coordinates read out under both views.
    screenshot(*picker, "labels");

    // OK (the pair's right button, ending at x = 946).
    ASSERT_TRUE(click(*picker, {946 - 30, 429 + 11}));
    ASSERT_TRUE(waitForWindowGone(*picker)) << qPrintable(program().output());
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer && raiseWindow(*viewer));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "No differences detected", status, 20000)) << qPrintable(status);
    const QImage aligned = waitForPicture(*viewer, "aligned", viewerPagePainted);
    ASSERT_FALSE(aligned.isNull());
    // Shown as the difference, nothing of the page is marked changed: waited for until
    // the viewer names the new display, its page painted.
    const auto isRed = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 70; };
    ASSERT_TRUE(key(*viewer, "ctrl+alt+3"));
    const QImage difference = waitForPicture(*viewer, "aligned-difference", [&](const QImage &s) {
        return shownDisplayName(s) != shownDisplayName(aligned) && viewerPagePainted(s) &&
               e2e::countPixels(withoutSidePanel(s), isRed) == 0;
    });
    ASSERT_FALSE(difference.isNull());
    EXPECT_EQ(e2e::countPixels(withoutSidePanel(difference), isRed), 0);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
