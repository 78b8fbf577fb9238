#pragma once
// The update manager (clsDiriUpdateManager).
class ifUpdateRole {
public:
    virtual ~ifUpdateRole() = default;

    virtual void checkForUpdatesIfNecessary() {}
    virtual void savePrefs() {}
    // clsDiriUpdateManager.doCheckForUpdate: one check now; silent false tells the
    // user when the program is up to date. Stand-in: a log line.
    virtual void doCheckForUpdate(bool silent);
    // winDiriPrefs.doUpdatePrefsUI: the schedule dialog, modal; true when the user
    // confirmed a more frequent schedule. Stand-in: a log line and false.
    virtual bool doUpdatePrefsUI();
};
