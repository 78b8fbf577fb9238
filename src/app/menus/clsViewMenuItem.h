#pragma once
// The View menu entry that stands for one open viewer window. The registry
// makes it, tags it with the window and appends it to the View menu; the
// enabling step gives it the window's title and the check mark of the window
// activated last. Choosing it brings the window to the front.
#include <QAction>
#include <QPointer>
#include <QWidget>

class clsViewMenuItem : public QAction {
    Q_OBJECT
public:
    clsViewMenuItem(QWidget *viewer, const QString &title, QObject *parent = nullptr);

    QWidget *mMyWindow() const { return mWindow.data(); }
    QString mName() const { return mTitle; }
    // What the menu shows: the window's title, or the name given at creation
    // ("View 2") while the window has none (no documents yet).
    QString caption() const;
    // The registry's tag: the viewer it lists.
    QWidget *Tag() const { return mTag.data(); }
    void setTag(QWidget *viewer) { mTag = viewer; }

    // Shows the window in front; false in every case (the choice is not handled
    // as a command).
    bool Event_Action();

private:
    // A closed viewer may be destroyed while its entry still waits to go: the
    // entry never reaches a dead window.
    QPointer<QWidget> mWindow;
    QPointer<QWidget> mTag;
    QString mTitle;
};
