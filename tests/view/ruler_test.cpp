// Rulers: the unit styles' tables, the step walk, labels, the worked tick example,
// placement, the style's background and borders, the bitmap and the canvas.
#include "../model/LogCapture.h"
#include "foundation/modV4Globals.h"
#include "view/GraphicRuler.h"
#include "view/QJRulerStyles.h"
#include "view/RulerCanvas.h"

#include <QPainter>
#include <cmath>
#include <memory>
#include <gtest/gtest.h>
#include <vector>

namespace {

bool isDark(QRgb c) { return qGray(c) < 100 && qAlpha(c) > 128; }

// A style that builds lists given by the test.
struct ListStyle : QJRulerStyle {
    std::function<void(MorvRuler &)> build;
    void BuildRuler(MorvRuler &r) override { build(r); }
};

// A style that takes every label itself and writes it down.
struct LabelRecorder : ListStyle {
    struct Label {
        QString text;
        int64_t index, position, step;
    };
    std::vector<Label> labels;
    bool DrawText(RulerGraphics &, const QString &text, int64_t index, int64_t position, int64_t step,
                  int64_t) override
    {
        labels.push_back({text, index, position, step});
        return true;
    }
};

struct DarkMode {
    explicit DarkMode(bool on) : was(modV4Globals::gDarkModeOn) { modV4Globals::gDarkModeOn = on; }
    ~DarkMode() { modV4Globals::gDarkModeOn = was; }
    bool was;
};

std::vector<int64_t> walk(double origin, double step, int64_t skip, bool drawZero, int64_t farEnd,
                          std::vector<int64_t> *positions = nullptr)
{
    std::vector<int64_t> indexes;
    MorvRuler::walkSteps(origin, step, skip, drawZero, farEnd, [&](int64_t i, int64_t p) {
        indexes.push_back(i);
        if (positions)
            positions->push_back(p);
    });
    return indexes;
}

}  // namespace

TEST(RulerStyles, EachRowStartsAtItsThreshold)
{
    struct StyleCase {
        std::shared_ptr<QJTableRulerStyle> style;
        double unitLength;
        bool drawZero;
        std::vector<double> thresholds;
        std::vector<double> majors;
        std::vector<size_t> minorCounts;
    };
    const StyleCase cases[] = {
        {std::make_shared<QJmm1>(), 28.346456692913385, true,
         {0.03, 0.04, 0.1, 0.18, 0.25, 0.4, 0.8, 1, 1.8, 4, 8, 11, 20, 28},
         {50, 50, 20, 10, 5, 5, 2, 1, 1, 0.5, 0.2, 0.2, 0.1, 0.1},
         {1, 2, 1, 1, 1, 2, 2, 1, 2, 2, 2, 2, 1, 2}},
        {std::make_shared<QJpts1>(), 1, false,
         {0.03, 0.04, 0.06, 0.1, 0.15, 0.3, 0.7, 2, 3.5},
         {50, 20, 10, 5, 144, 72, 72, 36, 18},
         {2, 1, 1, 1, 1, 1, 2, 3, 2}},
        {std::make_shared<QJinch16>(), 72, true,
         {0.03, 0.04, 0.05, 0.1, 0.15, 0.35, 0.5, 0.75, 1.6, 3, 7, 15},
         {64, 32, 16, 8, 4, 2, 1, 1, 0.5, 0.25, 0.125, 0.0625},
         {3, 3, 3, 3, 3, 3, 2, 3, 3, 3, 3, 3}},
    };
    GraphicRuler ruler(100, 20, 1);
    for (const StyleCase &c : cases) {
        ruler.picDepth = 0;
        for (size_t k = 0; k < c.thresholds.size(); ++k) {
            for (const double s : {c.thresholds[k], std::nextafter(c.thresholds[k], 0.0)}) {
                ruler.scale = s;
                ruler.ChangeFont("Geneva", 9, false, false);
                c.style->BuildRuler(ruler);
                EXPECT_EQ(ruler.unitLength, c.unitLength);
                EXPECT_EQ(ruler.picDepth, 32);
                const bool below = s < c.thresholds[k];
                if (below && k == 0) {
                    EXPECT_TRUE(ruler.major.empty()) << s;
                    EXPECT_TRUE(ruler.minor.empty()) << s;
                    continue;
                }
                const size_t row = below ? k - 1 : k;
                ASSERT_EQ(ruler.major.size(), 1u) << s;
                EXPECT_EQ(ruler.major[0].multiplier, c.majors[row]) << s;
                EXPECT_EQ(ruler.major[0].width, 1);
                EXPECT_EQ(ruler.major[0].skip, 0);
                EXPECT_EQ(ruler.major[0].drawZero, c.drawZero);
                ASSERT_TRUE(ruler.major[0].textInfo);
                EXPECT_EQ(ruler.major[0].textInfo->textMultiplier, c.majors[row]);
                EXPECT_FALSE(ruler.major[0].textInfo->repeat);
                EXPECT_EQ(ruler.major[0].textInfo->textFont, QString("Geneva"));
                EXPECT_EQ(ruler.major[0].textInfo->textSize, 9);
                EXPECT_EQ(ruler.minor.size(), c.minorCounts[row]) << s;
            }
        }
        // Far above the last threshold: the last row; not a number: nothing.
        ruler.scale = 100;
        c.style->BuildRuler(ruler);
        EXPECT_EQ(ruler.major.at(0).multiplier, c.majors.back());
        ruler.scale = std::nan("");
        c.style->BuildRuler(ruler);
        EXPECT_TRUE(ruler.major.empty());
    }
    // A row's minor series in order, as the metric style gives them at 100 %.
    ruler.scale = 0.8;
    QJmm1().BuildRuler(ruler);
    ASSERT_EQ(ruler.minor.size(), 2u);
    EXPECT_EQ(ruler.minor[0].multiplier, 2);
    EXPECT_EQ(ruler.minor[0].width, 8);
    EXPECT_EQ(ruler.minor[1].multiplier, 10);
    EXPECT_EQ(ruler.minor[1].skip, 5);
}

TEST(RulerStyles, UnitCodesPickTheirStyle)
{
    EXPECT_TRUE(std::dynamic_pointer_cast<QJpts1>(rulerStyleForUnit(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QJpts1>(rulerStyleForUnit(1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QJinch16>(rulerStyleForUnit(2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QJmm1>(rulerStyleForUnit(3)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QJmm1>(rulerStyleForUnit(4)));
    EXPECT_FALSE(rulerStyleForUnit(5));
    EXPECT_FALSE(rulerStyleForUnit(-1));
}

TEST(RulerWalk, StartsAtTheNearEdgeAndStopsJustPastTheFarEnd)
{
    std::vector<int64_t> pos;
    EXPECT_EQ(walk(105, 10, 0, true, 30, &pos).front(), -10);
    EXPECT_EQ(pos.front(), 5);
    pos.clear();
    EXPECT_EQ(walk(-105, 10, 0, true, 30, &pos).front(), 10);
    EXPECT_EQ(pos.front(), -5);
    // A step at the far end is drawn and ends the walk.
    pos.clear();
    walk(0, 10, 0, true, 100, &pos);
    EXPECT_EQ(pos.back(), 100);
    EXPECT_EQ(pos.size(), 11u);
    // The zero step: skip 0 leaves it out unless drawZero; skip 2 leaves out the evens.
    EXPECT_EQ(walk(0, 10, 0, false, 30), (std::vector<int64_t>{1, 2, 3}));
    // (the first drawn step at or past the far end, 5 at 75, is still drawn)
    EXPECT_EQ(walk(25, 10, 2, false, 60), (std::vector<int64_t>{-1, 1, 3, 5}));
    EXPECT_EQ(walk(25, 10, 2, true, 60), (std::vector<int64_t>{-1, 0, 1, 3, 5}));
    // What no style passes still ends: skip 1, a zero, tiny or endless step.
    EXPECT_TRUE(walk(0, 10, 1, false, 100).empty());
    EXPECT_TRUE(walk(0, 0, 0, true, 100).empty());
    EXPECT_TRUE(walk(0, 1e-9, 0, true, 100).empty());
    EXPECT_TRUE(walk(0, INFINITY, 0, true, 100).empty());
    EXPECT_TRUE(walk(NAN, 10, 0, true, 100).empty());
}

TEST(RulerLabels, NumbersInPlainDecimals)
{
    const struct {
        double v;
        const char *text;
    } cases[] = {{3 * 0.1, "0.3"}, {64, "64"}, {-2.5, "-2.5"}, {3 * 0.0625, "0.1875"}, {0, "0"},
                 {1234567.8, "1234568"}, {1e8, "100000000"}, {-0.0000001, "-0.0000001"}, {1.0 / 3, "0.3333333"}};
    for (const auto &c : cases)
        EXPECT_EQ(MorvRuler::labelNumber(c.v), QString(c.text)) << c.v;
}

TEST(RulerLabels, RepeatCountsWithinEachCoarserStep)
{
    auto style = std::make_shared<LabelRecorder>();
    style->build = [](MorvRuler &r) {
        r.InitRuler(1);
        r.SetMajor(1, 1, 10, false);
        r.SetText(1, true, "x");
    };
    GraphicRuler ruler(100, 20, 1);
    ruler.offset = 13 * 5;  // zero lies 65 pixels before the start
    ruler.Reset(style, 3, 5);
    ASSERT_FALSE(style->labels.empty());
    EXPECT_EQ(style->labels.front().index, 13);
    EXPECT_EQ(style->labels.front().text, QString("3x"));
    EXPECT_EQ(style->labels.front().step, 5);
    style->labels.clear();
    ruler.Scroll(-13 * 5);  // zero lies 65 pixels into the ruler
    EXPECT_EQ(style->labels.front().index, -13);
    EXPECT_EQ(style->labels.front().text, QString("-3x"));
}

TEST(RulerDrawing, TheWorkedTickExample)
{
    auto style = std::make_shared<ListStyle>();
    style->build = [](MorvRuler &r) {
        r.InitRuler(72);
        r.SetMajor(1, 1, 0, true);
        r.SetText(1, false, "");
        r.SetMinor(2, 8, 2);
        r.SetMinor(4, 5, 2);
        r.SetMinor(8, 3, 2);
    };
    DarkMode light(false);
    GraphicRuler ruler(300, 20, 1);
    ruler.offset = -10;  // origin 10
    ruler.Reset(style, 3, 1);
    const QImage &pic = *ruler.rulerPic;
    // Majors across the whole height (the bottom row is the border line).
    for (const int x : {10, 82, 154, 226})
        for (int y = 0; y < 19; ++y)
            EXPECT_TRUE(isDark(pic.pixel(x, y))) << x << "," << y;
    // Half inches 8 long, quarters 5, eighths 3, standing on the bottom edge.
    for (const auto &[x, length] : std::vector<std::pair<int, int>>{{46, 8}, {118, 8}, {28, 5}, {64, 5},
                                                                    {100, 5}, {136, 5}, {19, 3}, {37, 3},
                                                                    {55, 3}, {73, 3}}) {
        EXPECT_TRUE(isDark(pic.pixel(x, 20 - length))) << x;
        EXPECT_FALSE(isDark(pic.pixel(x, 19 - length))) << x;
    }
    EXPECT_FALSE(isDark(pic.pixel(45, 17)));
    // Labels 0, 1, 2 start two pixels after their ticks.
    for (const int x : {10, 82, 154}) {
        bool inkRight = false, inkLeft = false;
        for (int y = 0; y < 11; ++y) {
            inkLeft = inkLeft || isDark(pic.pixel(x + 1, y));
            for (int dx = 2; dx < 9; ++dx)
                inkRight = inkRight || isDark(pic.pixel(x + dx, y));
        }
        EXPECT_TRUE(inkRight) << x;
        EXPECT_FALSE(inkLeft) << x;
    }
    EXPECT_EQ(ruler.origin, 10);
}

// At any screen density the worked example's ticks land on whole device pixels, the
// logical ones times the ratio, and the labels are made at the density.
TEST(RulerDrawing, DenserScreensGetWholeDevicePixelTicks)
{
    auto style = std::make_shared<ListStyle>();
    style->build = [](MorvRuler &r) {
        r.InitRuler(72);
        r.SetMajor(1, 1, 0, true);
        r.SetText(1, false, "");
        r.SetMinor(2, 8, 2);
        r.SetMinor(4, 5, 2);
    };
    DarkMode light(false);
    for (const double ratio : {2.0, 1.5, 3.0}) {
        SCOPED_TRACE(ratio);
        GraphicRuler ruler(300, 20, 1, ratio);
        ruler.offset = -10;
        ruler.Reset(style, 3, 1);
        const QImage &pic = *ruler.rulerPic;
        EXPECT_EQ(pic.size(), QSize(std::ceil(300 * ratio), std::ceil(20 * ratio)));
        EXPECT_EQ(pic.devicePixelRatio(), ratio);
        EXPECT_EQ(ruler.g->Width(), 300);
        EXPECT_EQ(ruler.g->Height(), 20);
        const auto device = [ratio](int logical) { return static_cast<int>(std::lround(logical * ratio)); };
        // The row above the border: every pixel ink or background, the ticks exactly
        // where their logical pixels lie.
        const int row = device(19) - 1;
        for (int x = 0; x < pic.width(); ++x) {
            const QRgb c = pic.pixel(x, row);
            EXPECT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255)) << x;
        }
        for (const int tick : {10, 46, 82, 28, 64}) {
            for (int x = device(tick); x < device(tick + 1); ++x)
                EXPECT_EQ(pic.pixel(x, row), qRgb(0, 0, 0)) << tick;
            EXPECT_EQ(pic.pixel(device(tick) - 1, row), qRgb(255, 255, 255)) << tick;
            EXPECT_EQ(pic.pixel(device(tick + 1), row), qRgb(255, 255, 255)) << tick;
        }
        const QImage label = ruler.StringToRotatedPic("1", false);
        EXPECT_EQ(label.devicePixelRatio(), ratio);
        EXPECT_EQ(label.height(), static_cast<int>(std::ceil(static_cast<int>(ruler.g->TextHeight()) * ratio - 1e-9)));
    }
}

TEST(RulerDrawing, LabelPlacementBySideAndCode)
{
    // Labels as solid 10 x 6 blocks so their corner can be found.
    struct BlockRuler : GraphicRuler {
        using GraphicRuler::GraphicRuler;
        QImage StringToRotatedPic(const QString &, bool turned) override
        {
            lastTurned = turned;
            QImage block(10, 6, QImage::Format_ARGB32_Premultiplied);
            block.fill(QColor(0, 200, 0));
            return block;
        }
        bool lastTurned = false;
    };
    auto style = std::make_shared<ListStyle>();
    style->build = [](MorvRuler &r) {
        r.InitRuler(100);
        r.SetMajor(1, 1, 0, false);
        r.SetText(1, false, "");
    };
    const auto corner = [](const QImage &pic) {
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (pic.pixel(x, y) == QColor(0, 200, 0).rgb())
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    const struct {
        int64_t side, code;
        QPoint at;
        bool turned;
    } cases[] = {
        {1, 1, {90, 0}, false}, {1, 2, {96, 0}, false}, {1, 3, {102, 0}, false}, {3, 3, {102, 200 - 6 - 1}, false},
        {3, 0, {0, 200 - 6 - 1}, false},  {4, 1, {0, 93}, true},  {4, 2, {0, 97}, true},   {4, 3, {0, 102}, true},
        {4, 13, {2, 102}, false}, {2, 3, {200 - 10 - 1, 102}, true},
    };
    for (const auto &c : cases) {
        BlockRuler ruler(200, 200, c.side);
        ruler.Reset(style, c.code, 1);
        EXPECT_EQ(corner(*ruler.rulerPic), c.at) << "side " << c.side << " code " << c.code;
        EXPECT_EQ(ruler.lastTurned, c.turned);
    }
}

TEST(RulerDrawing, LabelPictures)
{
    GraphicRuler ruler(100, 20, 1);
    ruler.ChangeFont("Geneva", 9, false, false);
    const QImage empty = ruler.StringToRotatedPic("", false);
    const int H = static_cast<int>(ruler.g->TextHeight());
    EXPECT_EQ(empty.size(), QSize(2, H));
    EXPECT_EQ(ruler.StringToRotatedPic("", true).size(), QSize(H, 2));
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            EXPECT_EQ(qAlpha(empty.pixel(x, y)), 0);
    const QImage up = ruler.StringToRotatedPic("144", false), turned = ruler.StringToRotatedPic("144", true);
    EXPECT_EQ(up.width(), turned.height());
    EXPECT_EQ(up.height(), turned.width());
    EXPECT_EQ(up.width(), static_cast<int>(ruler.g->StringWidth("144")) + 2);
    const auto inkColour = [](const QImage &pic) {
        QRgb found = 0;
        int opaque = 0, clear = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                const QRgb c = pic.pixelColor(x, y).rgba();  // not premultiplied
                if (qAlpha(c) > 200) {  // small glyphs are never wholly opaque
                    found = c;
                    ++opaque;
                } else if (qAlpha(c) == 0) {
                    ++clear;
                }
            }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(clear, 0);
        return found;
    };
    {
        DarkMode dark(true);
        EXPECT_EQ(qGray(inkColour(ruler.StringToRotatedPic("144", false))), 255);
    }
    DarkMode light(false);
    EXPECT_EQ(qGray(inkColour(ruler.StringToRotatedPic("144", true))), 0);
    // Pictures are kept between redraws: asked again after a change of look or font,
    // the same text gives the picture of the new look.
    EXPECT_EQ(qGray(inkColour(ruler.StringToRotatedPic("144", false))), 0);
    ruler.ChangeFont("Geneva", 18, false, false);
    EXPECT_GT(ruler.StringToRotatedPic("144", false).height(), up.height());
    ruler.ChangeFont("Geneva", 9, false, false);
    EXPECT_EQ(ruler.StringToRotatedPic("144", false), up);
}

TEST(RulerDrawing, BackgroundAndBordersFollowTheLookAndSide)
{
    auto style = rulerStyleForUnit(2);
    for (const bool dark : {false, true}) {
        DarkMode mode(dark);
        GraphicRuler top(300, 20, 1);
        top.Reset(style, 3, 1);
        EXPECT_EQ(top.rulerPic->pixel(30, 2), qRgb(255, 255, 255));  // no 3D: white in both
        top.Set3D(true);
        const int grey = dark ? 100 : 210;
        EXPECT_EQ(top.rulerPic->pixel(30, 2), qRgb(grey, grey, grey));
        EXPECT_EQ(top.rulerPic->pixel(150, 19), qRgb(0, 0, 0));  // bottom border
        EXPECT_EQ(top.rulerPic->pixel(0, 5), qRgb(0, 0, 0));     // left border
        // Ticks in the appearance's colour with a highlight beside them.
        const QRgb tick = top.rulerPic->pixel(72, 10);
        EXPECT_EQ(qGray(tick), dark ? 255 : 0);
        EXPECT_EQ(qGray(top.rulerPic->pixel(73, 10)), dark ? 0 : 255);

        GraphicRuler left(20, 300, 4);
        left.Reset(style, 3, 1);
        EXPECT_EQ(left.rulerPic->pixel(5, 0), qRgb(0, 0, 0));     // top border
        EXPECT_EQ(left.rulerPic->pixel(19, 150), qRgb(0, 0, 0));  // right border
        // Sides 2 and 3 have no border lines (probed away from the ticks).
        GraphicRuler right(20, 300, 2), bottom(300, 20, 3);
        right.Reset(style, 3, 1);
        bottom.Reset(style, 3, 1);
        EXPECT_EQ(right.rulerPic->pixel(19, 147), qRgb(255, 255, 255));
        EXPECT_EQ(bottom.rulerPic->pixel(150, 19), qRgb(255, 255, 255));
    }
}

// Lines and fills land on the picture's pixels as a painter's fill would put them,
// whatever their colour, placement or format, and a copy of the picture taken while
// drawing keeps what it had.
TEST(RulerDrawing, FillsAreThePaintersFills)
{
    struct Fill {
        QRect r;
        QColor c;
    } fills[] = {{{0, 0, 40, 12}, QColor(210, 210, 210)}, {{5, -3, 1, 30}, Qt::black},
                 {{-1, 4, 3, 2}, Qt::white},           {{38, 10, 9, 9}, QColor(0, 128, 255)},
                 {{10, 2, 20, 6}, QColor(255, 0, 0, 128)}, {{12, 3, 2, 2}, QColor(0, 255, 0, 0)},
                 {{39, 11, 1, 1}, QColor(1, 2, 3)},      {{-50, -50, 20, 20}, Qt::black},
                 // just off each edge
                 {{3, 12, 5, 1}, Qt::black},             {{3, -1, 5, 1}, Qt::black},
                 {{40, 0, 1, 5}, Qt::black},             {{-1, 0, 1, 5}, Qt::black}};
    const QImage::Format formats[] = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32};
    for (const QImage::Format format : formats)
    for (const int ratio : {1, 2}) {  // a high-density picture: the same, in twice the pixels
        SCOPED_TRACE(int(format));
        SCOPED_TRACE(ratio);
        auto pic = std::make_shared<QImage>(40 * ratio, 12 * ratio, format);
        pic->setDevicePixelRatio(ratio);
        pic->fill(Qt::transparent);
        QImage expected = *pic;
        RulerGraphics g(pic);
        QImage before;
        {
            RulerGraphics::Session session(g);
            for (const Fill &f : fills) {
                g.ForeColor = f.c;
                g.FillRect(f.r.x(), f.r.y(), f.r.width(), f.r.height());
                if (before.isNull())
                    before = *pic;  // a copy held while the painter is open
            }
        }
        {
            QPainter p(&expected);
            for (const Fill &f : fills)
                p.fillRect(f.r, f.c);
        }
        EXPECT_EQ(*pic, expected);
        EXPECT_EQ(g.Width(), 40);
        EXPECT_EQ(before.pixel(20 * ratio, 1), expected.pixel(20 * ratio, 1));  // the first fill only
        EXPECT_EQ(before.pixel(5 * ratio, 11 * ratio), expected.pixel(20 * ratio, 1));
    }
}

TEST(RulerBitmap, ResetKeepsWhatItIsNotGiven)
{
    GraphicRuler ruler(300, 20, 1);
    ruler.Reset(rulerStyleForUnit(3), 3, 1);
    const auto style = ruler.style;
    EXPECT_EQ(ruler.major.at(0).multiplier, 1);
    ruler.Reset(nullptr, 0, 2);  // a new zoom: the style stays, the marks follow
    EXPECT_EQ(ruler.style, style);
    EXPECT_EQ(ruler.textLocation, 3);
    EXPECT_EQ(ruler.major.at(0).multiplier, 1);
    ruler.Reset(nullptr, 0, 0.99);
    EXPECT_EQ(ruler.major.at(0).multiplier, 2);
    EXPECT_EQ(ruler.scale, 0.99);
    ruler.Reset(nullptr, 0, 0);
    EXPECT_EQ(ruler.scale, 0.99);
    ruler.Scroll(100);
    EXPECT_EQ(ruler.origin, -100);
    ruler.Scroll(0);
    EXPECT_EQ(ruler.origin, 0);
}

TEST(RulerBitmap, ATinyScaleIsLoggedAndLeavesTheDrawing)
{
    LogCapture log;
    GraphicRuler ruler(300, 20, 1);
    ruler.Reset(rulerStyleForUnit(0), 3, 1);
    const QImage before = ruler.rulerPic->copy();
    for (const double s : {0.02, -1.0, std::nan("")}) {
        ruler.Reset(nullptr, 0, s);
        EXPECT_TRUE(ruler.major.empty());
        EXPECT_EQ(*ruler.rulerPic, before) << s;
    }
    EXPECT_TRUE(log.contains("No major marks at scale 0.02"));
    // 10,000 %: a bounded drawing, as at any other scale.
    ruler.Reset(nullptr, 0, 100);
    EXPECT_EQ(ruler.major.size(), 1u);
    // Sizes no screen has are bounded, never a failure.
    GraphicRuler odd(-5, int64_t{1} << 40, 4);
    odd.Reset(rulerStyleForUnit(2), 3, 1);
    EXPECT_LE(odd.rulerPic->height(), GraphicRuler::kMostPixels);
}

TEST(RulerBitmap, SetTextWithoutAMajorFailsAndResetLogsIt)
{
    LogCapture log;
    auto style = std::make_shared<ListStyle>();
    style->build = [](MorvRuler &r) {
        r.InitRuler(1);
        r.SetText(1, false, "");
    };
    GraphicRuler ruler(100, 20, 1);
    ruler.Reset(style, 3, 1);
    EXPECT_TRUE(log.contains("exception in GraphicRuler.Reset"));
    EXPECT_TRUE(ruler.major.empty());
}

TEST(RulerCanvasTest, MarkerAndBlitOnABitmapTwiceAsWide)
{
    RulerCanvas canvas;
    canvas.resize(200, 20);
    canvas.ruler = std::make_shared<GraphicRuler>(400, 20, 1);
    canvas.Reset(rulerStyleForUnit(2), 3, 1);
    const QImage &pic = *canvas.ruler->rulerPic;
    // A pending blit draws the left half at its own size.
    QImage shown = canvas.paintedImage();
    for (int x = 0; x < 200; x += 7)
        EXPECT_EQ(shown.pixel(x, 10), pic.pixel(x, 10)) << x;
    // A marker at bitmap x 100 stands at canvas x 50 over the squeezed bitmap.
    canvas.MousePosition(100, 7);
    EXPECT_TRUE(canvas.mDoUpdateMousePos);
    shown = canvas.paintedImage();
    EXPECT_FALSE(canvas.mDoUpdateMousePos);
    EXPECT_EQ(shown.pixel(50, 10), qRgb(0xFF, 0x44, 0x44));
    EXPECT_NE(shown.pixel(49, 10), qRgb(0xFF, 0x44, 0x44));
    // A plain repaint still shows the ruler and the marker.
    shown = canvas.paintedImage();
    EXPECT_EQ(shown.pixel(50, 10), qRgb(0xFF, 0x44, 0x44));
    // A position of 0 or less hides the marker.
    canvas.MousePosition(0, 120);
    EXPECT_EQ(canvas.mMouseX, -1);
    shown = canvas.paintedImage();
    for (int x = 0; x < 200; ++x)
        EXPECT_NE(shown.pixel(x, 10), qRgb(0xFF, 0x44, 0x44)) << x;
    // Halved for a standard display: the middle half of the depth.
    canvas.refreshForScale(100);
    EXPECT_EQ(canvas.ruler->dashOBJ->Scale(), 0.5);
}

TEST(RulerCanvasTest, WithoutARulerNothingHappens)
{
    RulerCanvas canvas;
    canvas.resize(100, 20);
    canvas.MousePosition(35, 0);
    canvas.Reset(rulerStyleForUnit(0), 3, 1);
    canvas.Set3D(true);
    canvas.refreshForScale(200);
    canvas.Update();
    EXPECT_FALSE(canvas.mDoUpdateMousePos);
    EXPECT_FALSE(canvas.mDoBlit);
}

TEST(RulerCanvasTest, AMarkerBeforeAnyBlitFailsUntilThere)
{
    LogCapture log;
    RulerCanvas canvas;
    canvas.resize(100, 20);
    canvas.ruler = std::make_shared<GraphicRuler>(100, 20, 1);
    canvas.MousePosition(35, 0);
    canvas.paintedImage();
    EXPECT_TRUE(log.contains("exception in RulerCanvas.Paint"));
    EXPECT_TRUE(canvas.mDoUpdateMousePos);
    canvas.ruler->BlitRuler(&canvas, 0, 0);
    canvas.paintedImage();
    EXPECT_FALSE(canvas.mDoUpdateMousePos);
}
