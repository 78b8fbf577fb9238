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
    // The active viewer window (the registry's frontmost); none while there is none.
    virtual QWidget *activeViewerWindow() { return nullptr; }

private:
    bool mSynched = false;
};
