/*
 * Paints a ruler back to front, so each step covers what lies under it: background, the ruler's
 * own drawing, the selection hook, then the border. The other hooks are empty defaults for derived
 * styles to override.
 */
#include "view/QJRulerStyle.h"

#include "foundation/modV4Globals.h"
#include "view/MorvRuler.h"

#include <stdexcept>

void QJRulerStyle::BuildRuler(MorvRuler &) {}

void QJRulerStyle::DrawSelection(MorvRuler &, RulerGraphics &) {}

bool QJRulerStyle::DrawText(RulerGraphics &, const QString &, int64_t, int64_t, int64_t, int64_t) { return false; }

void QJRulerStyle::DrawRuler(MorvRuler &ruler)
{
    if (!ruler.g)
        throw std::logic_error("the ruler has no graphics context");
    RulerGraphics &g = *ruler.g;
    RulerGraphics::Session session(g);
    if (ruler.draw3D)
        ruler.backColor = modV4Globals::gDarkModeOn ? QColor(100, 100, 100) : QColor(210, 210, 210);
    else
        ruler.backColor = QColor(255, 255, 255);
    // FillRect paints in ForeColor, so the background colour has to be set there first.
    g.ForeColor = ruler.backColor;
    g.FillRect(0, 0, g.Width(), g.Height());
    ruler.DrawRuler();
    DrawSelection(ruler, g);
    // The drawing steps above may leave another colour or pen size behind.
    g.ForeColor = QColor(0, 0, 0);
    g.PenWidth = 1;
    g.PenHeight = 1;
    const int64_t W = g.Width(), H = g.Height();
    // Side 1 is edged at the bottom and left, side 4 at the top and right; other sides get no
    // border.
    if (ruler.side == 1) {
        g.DrawLine(0, H - 1, W, H - 1);
        g.DrawLine(0, 0, 0, H);
    } else if (ruler.side == 4) {
        g.DrawLine(0, 0, W, 0);
        g.DrawLine(W - 1, 0, W - 1, H);
    }
}
