#pragma once
#include "textdiff/DiffPaneGeometry.h"
#include "textdiff/Difference.h"
#include <QColor>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QPainter;

// The narrow canvas between the two text panes: for every line difference a
// filled four-cornered connector from its lines on the left to its lines on
// the right. Drawn into a backdrop picture that each UpdateLineDiffs rebuilds;
// the canvas itself reacts to nothing the user does.
class WexDiffCanvas : public QWidget {
public:
    // Events. VerticalOffset answers where an edge of a line of a side lies, in
    // canvas pixels; without a handler the panes given to setPane answer, and
    // without those every edge is at 0. PaintMarker is raised after each
    // connector has been filled, with the backdrop's painter and the four rows.
    using VerticalOffsetHandler = std::function<int64_t(WexDiffCanvas &, WexDiff::Side, int64_t line, bool top)>;
    using PaintMarkerHandler = std::function<void(WexDiffCanvas &, QPainter &, const WexDiff::Difference &,
                                                  int64_t leftTop, int64_t leftBottom, int64_t rightTop,
                                                  int64_t rightBottom)>;
    // Raised on every repaint after the backdrop has been drawn.
    using PaintHandler = std::function<void(WexDiffCanvas &, QPainter &, const QRegion &)>;

    VerticalOffsetHandler VerticalOffset;
    PaintMarkerHandler PaintMarker;
    PaintHandler Paint;

    QColor BackgroundColor{Qt::black};
    QColor MarkerColorBothSides{Qt::black};
    QColor MarkerColorOnlyLeft{Qt::black};
    QColor MarkerColorOnlyRight{Qt::black};

    explicit WexDiffCanvas(QWidget *parent = nullptr);

    // The pane that answers for a side when no VerticalOffset handler is set;
    // not owned, must outlive the canvas or be cleared.
    void setPane(WexDiff::Side side, const WexDiff::ifDiffPaneGeometry *pane);

    // Rebuilds the backdrop for the lines' current positions; none: background only.
    void UpdateLineDiffs(const WexDiff::Differences *lineDiffs);
    void UpdateLineDiffs(const std::shared_ptr<const WexDiff::Differences> &lineDiffs)
    {
        UpdateLineDiffs(lineDiffs.get());
    }

    const QImage &backdrop() const { return mBackdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int64_t offsetOf(WexDiff::Side side, int64_t line, bool top);

    QImage mBackdrop;
    std::array<const WexDiff::ifDiffPaneGeometry *, 2> mPanes{nullptr, nullptr};
};
