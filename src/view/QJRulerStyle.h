#pragma once
// A ruler style decides which ticks and labels a ruler carries at its scale
// (BuildRuler) and paints the ruler's picture: background, ticks and labels, border
// (DrawRuler). Styles keep no state, so one object serves both rulers of a view.
// Main thread only.
#include <QColor>
#include <QString>
#include <cstdint>

class MorvRuler;
class RulerGraphics;

class QJRulerStyle {
public:
    virtual ~QJRulerStyle() = default;

    // Kept for styles that mark a selection; the program's styles draw none.
    QColor selColor;

    // Fills the ruler's tick lists for its scale; the base adds nothing.
    virtual void BuildRuler(MorvRuler &ruler);
    // Background (grey 210, or 100 in the dark appearance, with the 3D look; white
    // without), ticks and labels, then the border lines by side.
    virtual void DrawRuler(MorvRuler &ruler);
    virtual void DrawSelection(MorvRuler &ruler, RulerGraphics &g);
    // Asked before each label is drawn; true means the style drew it itself.
    virtual bool DrawText(RulerGraphics &g, const QString &text, int64_t index, int64_t position, int64_t step,
                          int64_t side);
};
