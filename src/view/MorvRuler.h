#pragma once
// The drawing base of the picture view's rulers. A ruler holds where unit zero lies
// (origin, in pixels), how many pixels one point is (scale), how many points one ruler
// unit is (unitLength), the edge it serves (side: 1 top, 2 right, 3 bottom, 4 left)
// and two lists of tick kinds: major ticks across the whole ruler, which may carry
// number labels, and minor ticks that divide the finest major step. DrawRuler draws
// ticks and labels; the ruler style fills the background and draws the border.
// Drawing costs in proportion to the steps in view, however far the ruler is scrolled.
// Main thread only.
#include "view/RulerGraphics.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QJRulerStyle;

// The label of a major tick kind.
struct TextData {
    bool bold = false;
    bool italic = false;
    // The label shows the step index modulo the kind's skip.
    bool repeat = false;
    QString suffix;
    QColor textColor = QColor(0, 0, 0);
    QString textFont;
    double textMultiplier = 0;
    int64_t textSize = 0;
};

// One tick kind.
struct LineData {
    bool drawZero = false;
    QColor lineColor = QColor(0, 0, 0);
    // Major: ruler units per step. Minor: parts into which the finest major step is divided.
    double multiplier = 0;
    // Steps whose index is a multiple of skip are left out; 0 leaves out the zero step.
    int64_t skip = 0;
    std::optional<TextData> textInfo;
    // Major: pen thickness. Minor: tick length.
    int64_t width = 0;
};

class MorvRuler {
public:
    MorvRuler() = default;
    virtual ~MorvRuler() = default;
    MorvRuler(const MorvRuler &) = delete;
    MorvRuler &operator=(const MorvRuler &) = delete;

    std::shared_ptr<RulerGraphics> g;
    int64_t side = 0;
    double origin = 0;
    double scale = 0;
    double unitLength = 0;
    std::vector<LineData> major;
    std::vector<LineData> minor;
    std::shared_ptr<QJRulerStyle> style;
    bool draw3D = false;
    QColor backColor = QColor(255, 255, 255);
    int64_t picDepth = 0;
    int64_t textLocation = 0;
    int64_t textX = 0;
    int64_t textY = 0;
    bool transparent = false;

    // Sides 1 and 3 run along x.
    bool isHorizontal() const { return (side | 2) == 3; }

    virtual void ChangeFont(const QString &fontName, int64_t size, bool bold, bool italic);
    virtual void DrawHMarks(int64_t length, bool drawZero, int64_t skip, double step);
    virtual void DrawHText(const QString &text, int64_t index, int64_t position);
    virtual void DrawRuler();
    virtual void DrawText(const TextData &label, bool drawZero, int64_t skip, double step);
    virtual void DrawVMarks(int64_t length, bool drawZero, int64_t skip, double step);
    virtual void DrawVText(const QString &text, int64_t index, int64_t position);
    virtual void getForeAndBackColors(QColor &fore, QColor &back) const;
    virtual void InitRuler(double unitLength);
    virtual void SetMajor(double multiplier, int64_t width, int64_t skip, bool drawZero);
    virtual void SetMinor(double multiplier, int64_t width, int64_t skip);
    virtual void SetText(double textMultiplier, bool repeat, const QString &suffix);
    // A label's picture: the glyphs in the foreground colour on transparent pixels,
    // upright, or turned a quarter turn to read from bottom to top; at the device pixel
    // ratio of the ruler's picture.
    virtual QImage StringToRotatedPic(const QString &text, bool turned);

    // The steps of one kind from the near edge to just past farEnd: calls draw with
    // each drawn step's index and pixel position. Steps below 1/20 pixel apart, or not
    // finite, draw nothing.
    static void walkSteps(double origin, double step, int64_t skip, bool drawZero, int64_t farEnd,
                          const std::function<void(int64_t index, int64_t position)> &draw);
    // A label number: at most seven significant digits in plain decimal notation,
    // no trailing zeros ("0.3", "64", "-2.5").
    static QString labelNumber(double value);

protected:
    RulerGraphics &graphics() const;

private:
    struct LabelKey {
        QString font;
        QRgb colour = 0;
        bool turned = false;
        double ratio = 1;
        QString text;
        bool operator==(const LabelKey &) const = default;
    };
    friend size_t qHash(const LabelKey &k, size_t seed)
    {
        return qHashMulti(seed, k.font, k.colour, k.turned, k.ratio, k.text);
    }
    // Label pictures already made: a scroll redraws the same few labels at every step,
    // and making one is most of a redraw's cost.
    QHash<LabelKey, QImage> mLabelPics;
};
