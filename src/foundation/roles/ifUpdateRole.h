#pragma once
// The update manager (clsDiriUpdateManager).
class ifUpdateRole {
public:
    virtual ~ifUpdateRole() = default;

    virtual void checkForUpdatesIfNecessary() {}
    virtual void savePrefs() {}
};
