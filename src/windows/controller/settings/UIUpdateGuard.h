#pragma once
// Raises the control window's "writing my own controls" flag for one scope. The flag
// goes back to what it was when the scope ends, also when a step throws: a refresh
// that fails half-way must not leave every settings control deaf for the rest of the
// session, and a rebuild run inside another writer leaves that writer's flag up.
class UIUpdateGuard {
public:
    explicit UIUpdateGuard(bool &flag) : mFlag(flag), mWas(flag) { mFlag = true; }
    ~UIUpdateGuard() { mFlag = mWas; }
    UIUpdateGuard(const UIUpdateGuard &) = delete;
    UIUpdateGuard &operator=(const UIUpdateGuard &) = delete;

private:
    bool &mFlag;
    const bool mWas;
};
