#include "textdiff/DiffPaneGeometry.h"

namespace WexDiff {

int64_t paneVerticalOffset(const ifDiffPaneGeometry &pane, int64_t line, bool top)
{
    const int64_t count = pane.lineCount();
    if (line < 0 || count <= 0)
        return 0;
    const int64_t height = pane.lineHeight();
    if (line >= count)
        return (count - pane.firstVisibleLine()) * height - pane.topOffset();
    const int64_t lineTop = (line - pane.firstVisibleLine()) * height - pane.topOffset();
    return top ? lineTop : lineTop + height - 1;
}

}  // namespace WexDiff
