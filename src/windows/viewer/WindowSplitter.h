#pragma once
// The splitter bar between the viewer's side panel and its picture: a narrow bar the
// user drags sideways. Controls attached before it (the side panel) end just left of
// it and keep their left edge; controls attached after it start right of it and keep
// their right edge. Position is the bar's left edge in its parent's coordinates.
//
// Docking: released closer than DockBeforeSize to the least position, the bar docks
// there (Docked with true). A double-click does what DoubleClickAction says: 1 docks
// the panel; 2 opens a docked panel again, raising Docked with false (the host puts
// the bar back where it wants it) and then Undocked. Dragging a docked bar out raises
// Undocked. Setting Position from the program raises nothing.
#include <QWidget>
#include <vector>

class WindowSplitter : public QWidget {
    Q_OBJECT
public:
    explicit WindowSplitter(QWidget *parent = nullptr);

    qint64 MinBeforeArea = 20;
    qint64 MinAfterArea = 100;
    bool DockBefore = true;
    qint64 DockBeforeSize = 20;
    bool DockAfter = false;
    qint64 DockAfterSize = 40;
    qint64 DoubleClickAction = 2;

    // Attaches a control to the side panel (true) or the picture side (false).
    void AddControl(QWidget *control, bool beforeSplitter);
    qint64 Position() const { return x(); }
    // Moves the bar (kept between the least and the greatest position) and its controls.
    void setPosition(qint64 position);
    bool IsDocked() const { return mDocked; }
    // The bar's limits for its parent's present width.
    qint64 leastPosition() const { return MinBeforeArea; }
    qint64 greatestPosition() const;
    // Lays the attached controls out beside the bar where it now stands.
    void layoutAttached();

    // Runs Open now unless it ran (the first show runs it otherwise).
    void ensureOpened();

signals:
    void Open();
    void SplitterMoved(qint64 position, qint64 unused);
    void Docked(bool flag);
    void Undocked(bool flag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct Attached {
        QWidget *control;
        bool before;
        int gap;  // its distance to the bar, taken when attached
    };
    void moveTo(qint64 position);
    std::vector<Attached> mAttached;
    bool mDocked = false;
    bool mOpened = false;
    bool mDragging = false;
    int mGrabX = 0;
};

// A narrow canvas on the splitter bar that the viewer paints a layer list's title on.
class ViewerLayerHeader : public QWidget {
    Q_OBJECT
public:
    explicit ViewerLayerHeader(QWidget *parent = nullptr);

signals:
    void Paint(QPainter &g);

protected:
    void paintEvent(QPaintEvent *event) override;
};
