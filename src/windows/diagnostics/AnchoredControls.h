#pragma once
// Controls that keep their distances to the window edges they are locked to, as the
// forms lay them out: locked to both opposite edges a control grows with the window,
// to one of them it moves with it, to neither it stays.
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class AnchoredControls {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, AllEdges = 15 };

    // The size the controls' places were designed in.
    explicit AnchoredControls(QSize designSize) : mDesign(designSize) {}

    // Takes the control's current place as its place in the design size.
    void add(QWidget *control, int edges);
    // Places every control for the size the form has now.
    void apply(QSize now) const;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect design;
        int edges;
    };
    QSize mDesign;
    std::vector<Entry> mEntries;
};

// The area a window's form is laid out on (its central widget): places its anchored
// controls whenever it is resized.
class AnchoredForm : public QWidget {
public:
    AnchoredForm(QSize designSize, QWidget *parent) : QWidget(parent), mControls(designSize) {}
    AnchoredControls &controls() { return mControls; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AnchoredControls mControls;
};
