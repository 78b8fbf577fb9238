/*
 * Turns lists of tick kinds into lines and number labels along one edge. InitRuler empties the
 * lists, SetMajor and SetMinor add kinds, and SetText labels the major kind added last, so the
 * calls must come in that order. DrawRuler works out each kind's step in pixels and passes it to
 * the mark and label methods, which share the walk in walkSteps and read the current origin from
 * the object. Label pictures are cached, since the same ones return on redraw.
 */
#include "view/MorvRuler.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Globals.h"
#include "view/QJRulerStyle.h"

#include <QPainter>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Ticks closer than this draw as a grey smear; they are left out.
constexpr double kFinestStepPixels = 0.05;

// Bounds the cache: it is emptied when this many pictures are held, just before the next one is
// stored.
constexpr qsizetype kMostLabelPics = 256;

// A picture's size in the logical pixels it is drawn at.
QSize logicalSize(const QImage &pic)
{
    // Undoes the rounding up to device pixels: at ratio 1.5 a side of 13 was made 20 device
    // pixels, which reads back as 13.33 and floors to 13. The allowance stops a value a hair below
    // a whole number from losing a pixel.
    const QSizeF s = pic.deviceIndependentSize();
    return QSize(static_cast<int>(std::floor(s.width() + 1e-6)),
                 static_cast<int>(std::floor(s.height() + 1e-6)));
}

int64_t truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    // The limits lie just inside the int64_t range, because converting a double outside it is
    // undefined.
    return static_cast<int64_t>(std::clamp(std::trunc(v), -9.0e18, 9.0e18));
}

}  // namespace

RulerGraphics &MorvRuler::graphics() const
{
    if (!g)
        throw std::logic_error("the ruler has no graphics context");
    return *g;
}

void MorvRuler::ChangeFont(const QString &fontName, int64_t size, bool bold, bool italic)
{
    RulerGraphics &gr = graphics();
    gr.setItalic(italic);
    gr.setBold(bold);
    gr.setTextSize(size);
    gr.setTextFont(fontName);
}

void MorvRuler::InitRuler(double length)
{
    major.clear();
    minor.clear();
    unitLength = length;
    if (picDepth == 0)
        picDepth = 32;
}

void MorvRuler::SetMajor(double multiplier, int64_t width, int64_t skip, bool drawZero)
{
    LineData d;
    d.multiplier = multiplier;
    d.width = width;
    d.skip = skip;
    d.drawZero = drawZero;
    major.push_back(std::move(d));
}

void MorvRuler::SetMinor(double multiplier, int64_t width, int64_t skip)
{
    LineData d;
    d.multiplier = multiplier;
    d.width = width;
    d.skip = skip;
    minor.push_back(std::move(d));
}

void MorvRuler::SetText(double textMultiplier, bool repeat, const QString &suffix)
{
    if (major.empty())
        throw std::logic_error("a label needs a major tick kind");
    const RulerGraphics &gr = graphics();
    TextData t;
    t.textMultiplier = textMultiplier;
    t.repeat = repeat;
    t.suffix = suffix;
    t.textFont = gr.TextFont();
    t.textSize = gr.TextSize();
    t.bold = gr.Bold();
    t.italic = gr.Italic();
    // The label keeps its own copy of the font, so later ChangeFont calls don't alter it. A second
    // SetText for the same major kind replaces the first.
    major.back().textInfo = std::move(t);
}

void MorvRuler::getForeAndBackColors(QColor &fore, QColor &back) const
{
    if (modV4Globals::gDarkModeOn) {
        fore = QColor(255, 255, 255);
        back = QColor(0, 0, 0);
    } else {
        fore = QColor(0, 0, 0);
        back = QColor(255, 255, 255);
    }
}

void MorvRuler::walkSteps(double origin, double step, int64_t skip, bool drawZero, int64_t farEnd,
                          const std::function<void(int64_t, int64_t)> &draw)
{
    if (!std::isfinite(origin) || !std::isfinite(step) || step < kFinestStepPixels)
        return;
    // Starts at the near edge instead of at unit zero. With origin -30 and step 8, 3.75 truncates
    // to index 3 at pixel -6, so a step just before the edge is included and its label can still
    // reach into view.
    const double start = std::trunc(-origin / step);
    // Up to this size an index is held exactly in a double and converts to int64_t without
    // overflow.
    if (!std::isfinite(start) || std::fabs(start) > 1e15)
        return;
    int64_t i = static_cast<int64_t>(start);
    int64_t last = 0;
    // No drawn step past the far end can come once the walk is this far beyond it
    // (a skip of 1 draws nothing at all).
    const double giveUp = static_cast<double>(farEnd) + 2 * step + 1;
    for (;;) {
        // A skip of 5 leaves out 0, 5, 10 and their negatives, which lets another kind draw those
        // places. Index 0 fails this test for every skip, so only drawZero lets it in.
        const bool drawn = skip == 0 ? i != 0 : (std::abs(i) % std::abs(skip)) != 0;
        const double at = static_cast<double>(i) * step + origin;
        if (drawn || (i == 0 && drawZero)) {
            last = static_cast<int64_t>(std::round(at));
            draw(i, last);
        }
        // Checked after drawing, so the first drawn step at or past the far end is still drawn.
        // The second test ends the walk when skipped steps leave the last drawn position behind.
        if (last >= farEnd || at > giveUp)
            break;
        ++i;
    }
}

QString MorvRuler::labelNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Zero is answered here because its logarithm is minus infinity, which has no integer
    // exponent.
    if (value == 0)
        return QStringLiteral("0");
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    QString s;
    if (exponent <= 6) {
        // Seven significant digits need 6 minus the exponent decimals: 0.3 has exponent -1 and
        // prints as 0.3000000, then loses its zeros below.
        s = QString::number(value, 'f', std::max(0, 6 - exponent));
        // Zeros are stripped only after a decimal point; otherwise 1000000 would shrink to 1.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    } else {
        // Larger numbers are rounded to seven digits and filled with zeros: 12345678 has unit 10
        // and becomes 12345680.
        const double unit = std::pow(10.0, exponent - 6);
        s = QString::number(std::round(value / unit) * unit, 'f', 0);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

void MorvRuler::DrawRuler()
{
    if (major.empty() || scale == 0 || !g || !std::isfinite(scale))
        return;
    RulerGraphics &gr = *g;
    RulerGraphics::Session session(gr);
    double finest = major.front().multiplier;
    for (size_t k = 1; k < major.size(); ++k)
        if (major[k].multiplier > 0 && major[k].multiplier < finest)
            finest = major[k].multiplier;
    // With scale 0.5 and 72 points to the unit, a unit is 36 pixels. A major multiplier of 1 then
    // steps by 36, and a minor multiplier of 4 divides that into steps of 9.
    const double pixelsPerUnit = scale * unitLength;
    const double saved = origin;
    for (const LineData &entry : major) {
        // Moves the kind back by half its pen thickness, rounded down: 3 gives 1 and 1 gives 0.
        // Marks and labels both read this member, so they shift together, and starting from the
        // saved value keeps shifts from adding up.
        origin = saved - static_cast<double>(truncated(static_cast<double>(entry.width) * 0.5));
        gr.ForeColor = entry.lineColor;
        const double step = entry.multiplier * pixelsPerUnit;
        if (isHorizontal()) {
            gr.PenWidth = entry.width;
            DrawHMarks(gr.Height(), entry.drawZero, entry.skip, step);
        } else {
            gr.PenHeight = entry.width;
            DrawVMarks(gr.Width(), entry.drawZero, entry.skip, step);
        }
        if (entry.textInfo)
            DrawText(*entry.textInfo, entry.drawZero, entry.skip, step);
        origin = saved;
    }
    origin = saved;
    // A minor kind's width is its length, so the pen goes back to one pixel before these are
    // drawn.
    gr.PenWidth = 1;
    gr.PenHeight = 1;
    for (const LineData &entry : minor) {
        gr.ForeColor = entry.lineColor;
        // A zero multiplier gives step 0, which walkSteps refuses, so the kind draws nothing.
        const double step = entry.multiplier != 0 ? (finest * pixelsPerUnit) / entry.multiplier : 0;
        if (isHorizontal())
            DrawHMarks(entry.width, false, entry.skip, step);
        else
            DrawVMarks(entry.width, false, entry.skip, step);
    }
}

void MorvRuler::DrawHMarks(int64_t length, bool drawZero, int64_t skip, double step)
{
    RulerGraphics &gr = graphics();
    QColor fore, back;
    getForeAndBackColors(fore, back);
    // On side 1 the ticks rise from the bottom edge: height 20 and length 5 cover rows 15 to 19.
    // Otherwise they start at row 0. A major tick is passed the full height and fills it either
    // way.
    const int64_t top = side == 1 ? gr.Height() - length : 0;
    const int64_t bottom = top + length - 1;
    walkSteps(origin, step, skip, drawZero, gr.Width(), [&](int64_t, int64_t x) {
        // The background-coloured line goes one pixel beside the tick and is drawn first. In this
        // mode the tick takes the theme's foreground, so the kind's lineColor shows only in flat
        // drawing.
        if (draw3D) {
            gr.ForeColor = back;
            gr.DrawLine(x + 1, top + 1, x + 1, bottom);
            gr.ForeColor = fore;
        }
        gr.DrawLine(x, top, x, bottom);
    });
}

void MorvRuler::DrawVMarks(int64_t length, bool drawZero, int64_t skip, double step)
{
    RulerGraphics &gr = graphics();
    QColor fore, back;
    getForeAndBackColors(fore, back);
    // Side 4 ticks end at the right edge; otherwise they start at the left.
    const int64_t left = side == 4 ? gr.Width() - length : 0;
    const int64_t right = left + length - 1;
    walkSteps(origin, step, skip, drawZero, gr.Height(), [&](int64_t, int64_t y) {
        if (draw3D) {
            gr.ForeColor = back;
            gr.DrawLine(left + 1, y - 1, right, y - 1);
            gr.ForeColor = fore;
        }
        gr.DrawLine(left, y, right, y);
    });
}

void MorvRuler::DrawText(const TextData &label, bool drawZero, int64_t skip, double step)
{
    RulerGraphics &gr = graphics();
    // Restores the font saved by SetText, since the context holds whatever was set last.
    gr.setBold(label.bold);
    gr.setItalic(label.italic);
    gr.setTextFont(label.textFont);
    gr.setTextSize(label.textSize);
    // This colour is in force for the style's DrawText; DrawHText and DrawVText replace it with
    // the theme's foreground.
    gr.ForeColor = label.textColor;
    const int64_t farEnd = isHorizontal() ? gr.Width() : gr.Height();
    const int64_t wholeStep = truncated(step);
    walkSteps(origin, step, skip, drawZero, farEnd, [&](int64_t i, int64_t p) {
        int64_t n = i;
        // With skip 12, index 13 is labelled as 1, so the numbering starts again after each
        // skipped step.
        if (label.repeat && skip != 0)
            n = i % skip;
        const QString text = labelNumber(static_cast<double>(n) * label.textMultiplier) + label.suffix;
        if (!style)
            throw std::logic_error("a label needs a ruler style");
        // The style gets the first chance at each label; a false result falls back to the drawing
        // here.
        if (!style->DrawText(gr, text, i, p, wholeStep, side)) {
            if (isHorizontal())
                DrawHText(text, i, p);
            else
                DrawVText(text, i, p);
        }
    });
}

void MorvRuler::DrawHText(const QString &text, int64_t, int64_t p)
{
    try {
        RulerGraphics &gr = graphics();
        QColor fore, back;
        getForeAndBackColors(fore, back);
        gr.ForeColor = fore;
        const QImage pic = StringToRotatedPic(text, false);
        const QSize size = logicalSize(pic);
        const int64_t w = size.width(), h = size.height();
        // The last digit places the label before, centred on or after the tick. For position 100
        // and width 21, x is 79, 90 or 102 for digits 1, 2 and 3; other digits leave it at 0.
        const int64_t u = textLocation % 10;
        int64_t x = 0;
        if (u == 1)
            x = p - w;
        else if (u == 2)
            x = truncated(static_cast<double>(p) - static_cast<double>(w) * 0.5 + 1);
        else if (u == 3)
            x = p + 2;
        const int64_t y = side == 3 ? gr.Height() - h - 1 : 0;
        gr.DrawPicture(pic, x + textX, y + textY);
    } catch (...) {
        modDebug::debug(QStringLiteral("exception in MorvRuler.DrawHText"));
    }
}

void MorvRuler::DrawVText(const QString &text, int64_t, int64_t p)
{
    try {
        RulerGraphics &gr = graphics();
        QColor fore, back;
        getForeAndBackColors(fore, back);
        gr.ForeColor = fore;
        // Locations up to 9 turn the text and larger ones keep it upright, while the last digit
        // still sets the placement: 2 is turned and centred, 12 upright and centred.
        const bool turned = textLocation <= 9;
        const QImage pic = StringToRotatedPic(text, turned);
        const int64_t across = turned ? 0 : 2;
        const QSize size = logicalSize(pic);
        const int64_t w = size.width(), h = size.height();
        const int64_t u = textLocation % 10;
        int64_t y = 0;
        if (u == 1)
            y = p - 1 - h;
        else if (u == 2)
            y = truncated(static_cast<double>(p) - static_cast<double>(h) * 0.5);
        else if (u == 3)
            y = p + 2;
        const int64_t x = side == 2 ? gr.Width() - w - 1 : across;
        gr.DrawPicture(pic, x + textX, y + textY);
    } catch (...) {
        modDebug::debug(QStringLiteral("exception in MorvRuler.DrawVText"));
    }
}

QImage MorvRuler::StringToRotatedPic(const QString &text, bool turned)
{
    const RulerGraphics &gr = graphics();
    QColor fore, back;
    getForeAndBackColors(fore, back);
    const double ratio = gr.pixelRatio();
    // The key must hold everything that changes the pixels. A switch of dark mode changes the
    // foreground and so finds or makes other pictures; a new drawing setting would have to be
    // added here too.
    LabelKey key{gr.fontKey(), fore.rgba(), turned, ratio, text};
    if (const auto found = mLabelPics.constFind(key); found != mLabelPics.cend())
        return *found;
    const double w = gr.StringWidth(text), h = gr.TextHeight();
    const int W = static_cast<int>(std::min(truncated(w), int64_t{4096}));
    const int H = static_cast<int>(std::min(truncated(h), int64_t{4096}));
    // Made in the ruler picture's device pixels, so the glyphs are as sharp as the
    // screen shows them; placed by their logical size.
    const auto devicePixels = [ratio](int logical) { return static_cast<int>(std::ceil(logical * ratio - 1e-9)); };
    // Two spare logical pixels are added along the text. At ratio 2, a text 20 by 12 needs 44 by
    // 24 device pixels, or 24 by 44 when turned.
    QImage pic(devicePixels(turned ? H : W + 2), devicePixels(turned ? W + 2 : H),
               QImage::Format_ARGB32_Premultiplied);
    if (pic.isNull())
        return pic;
    pic.setDevicePixelRatio(ratio);
    // The glyphs in the foreground colour over fully transparent pixels: what a
    // picture filled with that colour and masked by the text shows.
    pic.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the picture is cached
        // and returned.
        QPainter p(&pic);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(gr.font());
        p.setPen(fore);
        const double ascent = gr.TextAscent();
        if (turned) {
            // Moves to the baseline, halfway along the picture, before turning. The text then runs
            // upwards, and starting half its width back centres it.
            p.translate(ascent, W * 0.5);
            p.rotate(-90);
            p.drawText(QPointF(-w * 0.5, 0), text);
        } else {
            p.drawText(QPointF(W * 0.5 - w * 0.5, ascent), text);
        }
    }
    // A ruler shows a few dozen labels; a long walk through the numbers starts afresh.
    if (mLabelPics.size() >= kMostLabelPics)
        mLabelPics.clear();
    mLabelPics.insert(std::move(key), pic);
    return pic;
}
