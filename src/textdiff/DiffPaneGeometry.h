#pragma once
#include "textdiff/Difference.h"
#include <cstdint>

namespace WexDiff {

// What the connector canvas needs of a text pane to place a line vertically:
// fixed-height rows scrolled by whole rows, as the text panes show them; a line
// is one row unless the pane says otherwise.
class ifDiffPaneGeometry {
public:
    virtual ~ifDiffPaneGeometry() = default;
    virtual int64_t lineCount() const = 0;
    // The first line shown at the pane's top (its scroll position, in lines).
    virtual int64_t firstVisibleLine() const = 0;
    virtual int64_t lineHeight() const = 0;
    // Pixels of the pane's text area above the canvas's top edge (negative when
    // the text starts below it); 0 when both share their top.
    virtual int64_t topOffset() const { return 0; }
    // A line's first row (a line past the last: the row after the last), and the
    // first row shown.
    virtual int64_t firstRowOf(int64_t line) const { return line; }
    virtual int64_t firstVisibleRow() const { return firstVisibleLine(); }
};

// The pixel row of the top edge of a line's first row (top true) or of the last
// pixel row of its last (top false), in canvas coordinates for the pane's current scroll position. A
// line past the last gives the row just below the last line, whatever top is;
// a negative line or a pane without lines gives 0.
int64_t paneVerticalOffset(const ifDiffPaneGeometry &pane, int64_t line, bool top);

}  // namespace WexDiff
