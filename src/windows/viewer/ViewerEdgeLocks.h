#pragma once
// Places controls by the window edges they are locked to: a control keeps its
// distance to each locked edge as the window grows or shrinks from its design size;
// locked to both edges of an axis it stretches along it. Positions are in the
// coordinates of the area the controls lie in (the window's content area).
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

class ViewerEdgeLocks {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    explicit ViewerEdgeLocks(QSize designSize) : mDesign(designSize) {}

    // Places the control at its design frame and remembers its locks.
    void add(QWidget *control, const QRect &designFrame, int edges);
    // The frame a control of that design frame and locks takes in an area of that size.
    QRect frameFor(const QRect &designFrame, int edges, QSize size) const;
    // Places every control for the area's size.
    void apply(QSize size) const;

private:
    struct Entry {
        QWidget *control;
        QRect design;
        int edges;
    };
    QSize mDesign;
    std::vector<Entry> mEntries;
};
