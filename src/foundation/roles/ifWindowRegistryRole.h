#pragma once
// The registry of open viewer windows (clsWindowManager).
#include <QtGlobal>

class QWidget;

class ifWindowRegistryRole {
public:
    virtual ~ifWindowRegistryRole() = default;

    // modSingletonInstances.theWindowManager: makes the registry, which restores its keys.
    virtual void createWindowManager() {}
    virtual bool windowsSynched() { return mSynched; }
    virtual void setWindowsSynched(bool synched) { mSynched = synched; }
    virtual qint64 getViewerWindowCount() { return 0; }
    virtual void makeNewViewerWindow();
    // A viewer the user asked for (New View, "Keep one viewer window open"): made as
    // makeNewViewerWindow makes it, and brought to the front with the keys.
    virtual void openNewViewerWindow() { makeNewViewerWindow(); }
    // The active viewer window (the registry's frontmost); none while there is none.
    virtual QWidget *activeViewerWindow() { return nullptr; }
    // The first viewer window in the front-to-back order of the screen; none while none is open.
    virtual QWidget *getFrontMostViewerWindow() { return nullptr; }
    // Whether the window is a listed viewer window.
    virtual bool isViewerWindow(const QWidget *window) { (void)window; return false; }
    // Closes the viewer windows from the last down to the second (keepFirst) or the first.
    virtual void closeAllWindows(bool keepFirst);
    // Whether the drop pad was shown from the View menu (the pad clears it as it closes).
    virtual bool ShowDropWindow() { return mShowDropWindow; }
    virtual void setShowDropWindow(bool show) { mShowDropWindow = show; }

    // What a viewer window asks of the registry, naming itself.
    virtual void setActiveViewerWindow(QWidget *viewer) { (void)viewer; }
    virtual void closeWindow(QWidget *viewer) { (void)viewer; }
    virtual void saveWindowProps(QWidget *viewer) { (void)viewer; }
    virtual void saveWindowAnimSpeed(QWidget *viewer, qint64 speed) { (void)viewer, (void)speed; }
    virtual void saveWindowSplitterPos(QWidget *viewer, qint64 position) { (void)viewer, (void)position; }
    // Brings every other viewer to this one's size and view.
    virtual void synchToMe(QWidget *viewer) { (void)viewer; }
    // Sets the flag, then brings every other viewer to this one.
    virtual void setSynch(bool synched, QWidget *viewer)
    {
        (void)viewer;
        setWindowsSynched(synched);
    }

private:
    bool mSynched = false;
    bool mShowDropWindow = false;
};
