#pragma once
// The base of the program's container controls that correct the placement of their
// own controls when they open: the correction pass first, then Open2, in which the
// derived container does its own opening work. On this platform the pass never
// moves anything (the start-up sets gIsCocoa before any window opens, and no
// system-version code here selects a change); the order of the opening stays.
#include <QWidget>

#include <cstdint>

class clsAdjustingContainerControl : public QWidget {
    Q_OBJECT
public:
    explicit clsAdjustingContainerControl(QWidget *parent = nullptr);

    // The correction pass over the container's own controls.
    virtual void adjustControls();
    // Runs the opening now unless it has run (the first show runs it otherwise;
    // the container's children have opened by then).
    void ensureOpened();
    bool isOpened() const { return mOpened; }

    // The shift (and for push buttons a new height, 0 for none) the pass gives one
    // control, by kind, font and height, for a system-version code.
    enum class Kind { Other, Label, TextField, PushButton, BevelButton, PopupMenu, ComboBox };
    struct Offset {
        int shift = 0;
        int newHeight = 0;
    };
    static Offset offsetFor(Kind kind, bool smallSystemFont, int height, int64_t osCode);
    static Kind kindOf(const QWidget *control);

signals:
    void Open2();

protected:
    // The container's open: the pass, then Open2 (only when the pass returned).
    virtual void Event_Open();
    void showEvent(QShowEvent *event) override;

private:
    bool mOpened = false;
};
