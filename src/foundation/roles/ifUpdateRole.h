#pragma once
// The update manager (clsDiriUpdateManager).
class ifUpdateRole {
public:
    virtual ~ifUpdateRole() = default;

    // A silent check when one is due. Returns at once: the check runs in the
    // background.
    virtual void checkForUpdatesIfNecessary() {}
    virtual void savePrefs() {}
    // clsDiriUpdateManager.doCheckForUpdate: one check now, in the background; silent
    // false shows that it is checking and tells the user when the program is up to
    // date. Stand-in: a log line.
    virtual void doCheckForUpdate(bool silent);
    // winDiriPrefs.doUpdatePrefsUI: the schedule dialog, modal; true when the user
    // confirmed a more frequent schedule. Stand-in: a log line and false.
    virtual bool doUpdatePrefsUI();
};
