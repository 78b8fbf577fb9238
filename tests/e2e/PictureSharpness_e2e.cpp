// The page as the real program shows it, at two resolutions and on a double-density
// screen: fitted in the viewer, a page of fine strokes compared at 300 ppi shows every
// stroke the 72 ppi comparison shows, none lost between the pixels kept; at 400 % the
// page shows the pixels that were compared, as whole blocks, at 72 ppi on a plain screen
// and at 300 ppi on a screen of two device pixels per pixel.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kPageWidth = 612, kPageHeight = 792;

// Half-point strokes 6 pt apart, 180 pt long: 40 upright ones from x = 90 pt, and 30
// level ones from y = 300 pt beside them.
constexpr double kPitch = 6, kStrokesBottom = 300, kStrokesTop = 480;
constexpr double kUprightLeft = 90, kLevelLeft = 360, kLevelRight = 540;
constexpr int kUprights = 40, kLevels = 30;

std::string number(double v) { return std::to_string(v); }

void writeStrokesPage(const QString &path)
{
    PdfFixture::Page page;
    page.texts.push_back({"Helvetica", 7, 90, 560, "Fine print at seven points, every letter in it."});
    std::string strokes = "q 0 G 0.5 w\n";
    for (int i = 0; i < kUprights; ++i) {
        const double x = kUprightLeft + i * kPitch;
        strokes += number(x) + " " + number(kStrokesBottom) + " m " + number(x) + " " + number(kStrokesTop) + " l S\n";
    }
    for (int i = 0; i < kLevels; ++i) {
        const double y = kStrokesBottom + i * kPitch;
        strokes += number(kLevelLeft) + " " + number(y) + " m " + number(kLevelRight) + " " + number(y) + " l S\n";
    }
    page.extraContent = strokes + "Q\n";
    PdfFixture::writeFixture(path, {page});
}

// Black squares of 6 pt on white over the whole page, on the pixel grid of both 72 ppi
// (6 pixels) and 300 ppi (25 pixels): every pixel of either picture is black or white.
constexpr double kSquare = 6;

void writeCheckerPage(const QString &path)
{
    PdfFixture::Page page;
    std::string squares = "q 0 g\n";
    for (int row = 0; row < int(kPageHeight / kSquare); ++row)
        for (int column = row % 2; column < int(kPageWidth / kSquare); column += 2)
            squares += number(column * kSquare) + " " + number(row * kSquare) + " 6 6 re\n";
    page.extraContent = squares + "f Q\n";
    PdfFixture::writeFixture(path, {page});
}

// A settings file that sets the comparison to 300 ppi.
void write300PpiSettings(const QString &path)
{
    QFile settings(path);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                   "  <Raster_Settings>\n    <rasterizeFactor value=\"4,1666666667\"/>\n  </Raster_Settings>\n"
                   "  <Difference_Settings>\n    <toleranceValue value=\"0.150\"/>\n  </Difference_Settings>\n"
                   "</root>\n");
}

double inkOf(QRgb c) { return 1.0 - qGray(c) / 255.0; }

bool isPageBoxGreen(QRgb c) { return qGreen(c) > 140 && qRed(c) < 110 && qBlue(c) < 110; }

bool isDark(QRgb c) { return qGray(c) < 64; }
bool isLight(QRgb c) { return qGray(c) > 191; }

// Runs of dark or light along a line of pixels, without the two cut ones at its ends.
std::vector<int> innerRuns(const std::vector<bool> &line)
{
    std::vector<int> runs;
    int length = 1;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == line[i - 1]) {
            ++length;
            continue;
        }
        runs.push_back(length);
        length = 1;
    }
    if (!runs.empty())
        runs.erase(runs.begin());
    return runs;
}

class PictureSharpnessE2e : public e2e::ProgramWindowsE2e {
protected:
    // The viewer that start-up opens for the documents, alone at the screen's top left,
    // showing PDF 1 with the pointer off its canvas (zooms then keep the canvas's middle).
    std::optional<e2e::Window> viewerOnPdf1(const e2e::Window &control, double scale = 1)
    {
        std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
        if (!viewer || !moveWindow(control, {1280, 0}) || !moveWindow(*viewer, {0, 0}) ||
            !atFormSize(*viewer, scale) || !raiseWindow(*viewer) ||
            !key(*viewer, "ctrl+alt+1") || !xdotool({"mousemove", "5", "5"}).ok)
            return std::nullopt;
        return refreshed(*viewer);
    }

    // A zoom key, then the viewer once its title shows the zoom it asked for.
    std::optional<e2e::Window> zoomed(const e2e::Window &viewer, const QString &keys, const QString &titleEnd)
    {
        if (!key(viewer, keys))
            return std::nullopt;
        const QRegularExpression wanted(QStringLiteral("^a / b @ ") + titleEnd + QStringLiteral("$"));
        std::optional<e2e::Window> found;
        waitUntil(
            [&] {
                const e2e::ToolResult r = xdotool({"getwindowname", viewer.id});
                if (r.ok && wanted.match(QString::fromUtf8(r.out).trimmed()).hasMatch())
                    found = refreshed(viewer);
                return found.has_value();
            },
            10000, 150);
        return found;
    }

    // The fitted stroke page as a screenshot shows it: the page's place (its boxes'
    // green outline, below the status line and right of the layer panel) and the ink of
    // every stroke across the middle of its block. No strokes where no page is found.
    struct Strokes {
        QRect page;
        std::vector<double> uprights, levels;
        double total() const
        {
            double sum = 0;
            for (const double v : uprights)
                sum += v;
            return sum;
        }
    };

    static Strokes strokesIn(const QImage &shot)
    {
        Strokes s;
        for (int y = 60; y < shot.height(); ++y)
            for (int x = kSidePanelRight; x < shot.width(); ++x)
                if (isPageBoxGreen(shot.pixel(x, y)))
                    s.page |= QRect(x, y, 1, 1);
        if (s.page.width() < 200 || s.page.height() < 200)
            return s;
        const double z = s.page.width() / kPageWidth;
        const auto atX = [&](double pt) { return s.page.left() + pt * z; };
        const auto atY = [&](double pt) { return s.page.top() + (kPageHeight - pt) * z; };
        const auto window = [&](double at) {
            return std::pair{int(std::lround(at - kPitch / 2 * z)), int(std::lround(at + kPitch / 2 * z))};
        };
        // Each stroke's ink: the mean, over the block's middle rows (columns), of the ink
        // within half a pitch either side of it.
        const int rowsFrom = int(atY(kStrokesTop - 60)), rowsTo = int(atY(kStrokesBottom + 60));
        for (int i = 0; i < kUprights; ++i) {
            const auto [from, to] = window(atX(kUprightLeft + i * kPitch));
            double ink = 0;
            for (int y = rowsFrom; y < rowsTo; ++y)
                for (int x = from; x < to; ++x)
                    ink += inkOf(shot.pixel(x, y));
            s.uprights.push_back(ink / (rowsTo - rowsFrom));
        }
        const int columnsFrom = int(atX(kLevelLeft + 60)), columnsTo = int(atX(kLevelRight - 60));
        for (int i = 0; i < kLevels; ++i) {
            const auto [from, to] = window(atY(kStrokesBottom + i * kPitch));
            double ink = 0;
            for (int x = columnsFrom; x < columnsTo; ++x)
                for (int y = from; y < to; ++y)
                    ink += inkOf(shot.pixel(x, y));
            s.levels.push_back(ink / (columnsTo - columnsFrom));
        }
        return s;
    }

    // The program started on the arguments, its viewer fitted to the page.
    Strokes fittedStrokes(const QStringList &arguments, const QString &name)
    {
        EXPECT_TRUE(startProgram(arguments));
        const std::optional<e2e::Window> control = waitForControlWindow();
        EXPECT_TRUE(control) << qPrintable(program().output());
        if (!control)
            return {};
        std::optional<e2e::Window> viewer = viewerOnPdf1(*control);
        // One size in every run: a place stored at the screen's top comes back moved
        // below it, and cut to the screen where it no longer fits.
        if (viewer && xdotool({"windowsize", "--sync", viewer->id, "940", "760"}).ok)
            viewer = zoomed(*refreshed(*viewer), "ctrl+0", QStringLiteral("(?!100 )[0-9]+ %"));
        else
            viewer.reset();
        EXPECT_TRUE(viewer) << "no fitted view";
        if (!viewer)
            return {};
        // The strokes drawn on the whole page (its outline as tall as the page is for its
        // width: under load the title shows the fitted zoom while the window still shows
        // the page at 100 %, cut by the view), and two screenshots in a row alike.
        QImage last;
        const QImage shot = waitForPicture(*viewer, name, [&](const QImage &now) {
            const bool same = now == last;
            last = now;
            const Strokes strokes = strokesIn(now);
            const bool whole = strokes.page.height() > 0 &&
                               std::abs(double(strokes.page.width()) / strokes.page.height() -
                                        kPageWidth / kPageHeight) < 0.02;
            return same && whole && strokes.total() > 5;
        });
        EXPECT_TRUE(quitFrom(*control)) << qPrintable(program().output());
        return shot.isNull() ? Strokes{} : strokesIn(shot);
    }

    // The checker page at 400 %, its squares along the rows and columns of the middle of
    // the canvas (scale: device pixels per view pixel): every pixel dark or light as
    // rendered, none blended with its neighbours, and each square's run of pixels as
    // long as one square is drawn.
    void expectWholeSquaresAt400(const QStringList &arguments, double scale, double squarePixels)
    {
        ASSERT_TRUE(startProgram(arguments, {{"QT_SCALE_FACTOR", QString::number(scale)}}));
        const std::optional<e2e::Window> control = waitForControlWindow();
        ASSERT_TRUE(control) << qPrintable(program().output());
        std::optional<e2e::Window> viewer = viewerOnPdf1(*control, scale);
        ASSERT_TRUE(viewer) << qPrintable(program().output());
        viewer = zoomed(*viewer, "ctrl+4", QStringLiteral("400 %"));
        ASSERT_TRUE(viewer) << "not at 400 %";
        // The canvas's middle, in device pixels, on the screen.
        const QRect middle(int(120 * scale), int(130 * scale), int(700 * scale), int(480 * scale));
        const auto area = [&](const QImage &s) { return middle.intersected(s.rect().adjusted(0, 0, -8, -8)); };
        QImage last;
        const QImage shot = waitForPicture(*viewer, "400", [&](const QImage &now) {
            const bool same = now == last;
            last = now;
            const QRect a = area(now);
            const qint64 black = e2e::countPixels(now, a, [](QRgb c) { return isDark(c); });
            return same && black > a.width() * a.height() / 3 && black < a.width() * a.height() * 2 / 3;
        });
        ASSERT_FALSE(shot.isNull());
        const QRect a = area(shot);
        // The renderer leaves a faint row (238 or so) where a row of squares meets the
        // next at 300 ppi: a compared pixel like any other, light here.
        const qint64 between = e2e::countPixels(shot, a, [](QRgb c) { return !isDark(c) && !isLight(c); });
        EXPECT_EQ(between, 0) << "pixels blended with their neighbours in " << a.width() << "x" << a.height();
        std::vector<int> runs;
        for (int y = a.top(); y <= a.bottom(); y += 37) {
            std::vector<bool> line;
            for (int x = a.left(); x <= a.right(); ++x)
                line.push_back(isDark(shot.pixel(x, y)));
            const std::vector<int> r = innerRuns(line);
            runs.insert(runs.end(), r.begin(), r.end());
        }
        for (int x = a.left(); x <= a.right(); x += 41) {
            std::vector<bool> line;
            for (int y = a.top(); y <= a.bottom(); ++y)
                line.push_back(isDark(shot.pixel(x, y)));
            const std::vector<int> r = innerRuns(line);
            runs.insert(runs.end(), r.begin(), r.end());
        }
        ASSERT_GT(runs.size(), 100u);
        int off = 0;
        for (const int r : runs)
            off += std::abs(r - squarePixels) > 1;
        EXPECT_EQ(off, 0) << "of " << runs.size() << " squares, " << off << " not " << squarePixels << " pixels across";
        EXPECT_TRUE(quitFrom(*control)) << qPrintable(program().output());
    }
};

TEST_F(PictureSharpnessE2e, FittedAt300PpiThePageShowsEveryStrokeOfThe72PpiOne)
{
    writeStrokesPage(scratchPath("a.pdf"));
    writeStrokesPage(scratchPath("b.pdf"));
    write300PpiSettings(scratchPath("300ppi.qrvls"));
    const QStringList documents{scratchPath("a.pdf"), scratchPath("b.pdf")};
    // 72 ppi first: the settings file's resolution is kept in the preferences after.
    const Strokes at72 = fittedStrokes(documents, "fitted-72ppi");
    const Strokes at300 = fittedStrokes(documents + QStringList{scratchPath("300ppi.qrvls")}, "fitted-300ppi");
    ASSERT_EQ(at72.uprights.size(), size_t(kUprights)) << "no page found";
    ASSERT_EQ(at300.uprights.size(), size_t(kUprights)) << "no page found";
    // Fitted alike, on one place.
    EXPECT_LE((at300.page.topLeft() - at72.page.topLeft()).manhattanLength(), 1);
    EXPECT_LE(std::abs(at300.page.width() - at72.page.width()), 1);

    const auto compare = [](const std::vector<double> &fine, const std::vector<double> &coarse, const char *which) {
        double sumFine = 0, sumCoarse = 0;
        for (size_t i = 0; i < fine.size(); ++i) {
            sumFine += fine[i];
            sumCoarse += coarse[i];
        }
        const double meanCoarse = sumCoarse / double(coarse.size());
        // Each stroke at 300 ppi holds at least half the ink of the mean stroke at 72 ppi:
        // a stroke lost between kept pixels shows next to none.
        for (size_t i = 0; i < fine.size(); ++i)
            EXPECT_GT(fine[i], 0.5 * meanCoarse) << which << " stroke " << i << ": " << fine[i] << " against "
                                                 << coarse[i] << " at 72 ppi";
        // And all of them together about as much as at 72 ppi.
        EXPECT_NEAR(sumFine / sumCoarse, 1.0, 0.5) << which;
    };
    compare(at300.uprights, at72.uprights, "upright");
    compare(at300.levels, at72.levels, "level");
}

TEST_F(PictureSharpnessE2e, At400PercentThe72PpiPixelsAreWholeBlocks)
{
    writeCheckerPage(scratchPath("a.pdf"));
    writeCheckerPage(scratchPath("b.pdf"));
    // A square of 6 pixels, each 4 x 4 screen pixels.
    expectWholeSquaresAt400({scratchPath("a.pdf"), scratchPath("b.pdf")}, 1, 24);
}

TEST_F(PictureSharpnessE2e, OnADoubleDensityScreenThe300PpiPixelsStayWholeAt400Percent)
{
    writeCheckerPage(scratchPath("a.pdf"));
    writeCheckerPage(scratchPath("b.pdf"));
    write300PpiSettings(scratchPath("300ppi.qrvls"));
    // A square of 25 pixels at 0.96 view pixels each, two device pixels per view pixel.
    expectWholeSquaresAt400({scratchPath("a.pdf"), scratchPath("b.pdf"), scratchPath("300ppi.qrvls")}, 2, 48);
}

}  // namespace
