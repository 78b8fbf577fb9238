/*
 * Turns a text line into a canvas pixel row by way of the pane's display rows.
 */
#include "textdiff/DiffPaneGeometry.h"

namespace WexDiff {

int64_t paneVerticalOffset(const ifDiffPaneGeometry &pane, int64_t line, bool top)
{
    const int64_t count = pane.lineCount();
    if (line < 0 || count <= 0)
        return 0;
    const int64_t height = pane.lineHeight();
    const int64_t first = pane.firstVisibleRow();
    if (line >= count)
        return (pane.firstRowOf(count) - first) * height - pane.topOffset();
    const int64_t row = top ? pane.firstRowOf(line) : pane.firstRowOf(line + 1) - 1;
    const int64_t rowTop = (row - first) * height - pane.topOffset();
    return top ? rowTop : rowTop + height - 1;
}

}  // namespace WexDiff
