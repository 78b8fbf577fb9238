#pragma once
// The one way parts of the program plug into each other. A role is a small
// interface whose virtual functions all have bodies: those bodies are the stand-in
// that runs until the part that plays the role installs itself. Lower layers (the
// coordinator, windows, controls) call a role; the shell installs the program's
// implementations once at start-up (AppMain), and tests install fakes with
// ScopedRole.
//
// Main thread only. Install before the event loop runs; an implementation is kept
// alive by the registry until it is replaced or removed.
#include <memory>
#include <utility>

namespace modRoles {

namespace detail {
template <class Role>
std::shared_ptr<Role> &slot()
{
    static std::shared_ptr<Role> installed;
    return installed;
}
}  // namespace detail

// Installs the implementation of a role; none puts the stand-in back. Returns the
// implementation that was installed before.
template <class Role>
std::shared_ptr<Role> install(std::shared_ptr<Role> implementation)
{
    return std::exchange(detail::slot<Role>(), std::move(implementation));
}

// The installed implementation, or the role's stand-in.
template <class Role>
Role &get()
{
    if (const auto &installed = detail::slot<Role>())
        return *installed;
    static Role standIn;
    return standIn;
}

template <class Role>
bool isInstalled()
{
    return detail::slot<Role>() != nullptr;
}

// Installs an implementation for the life of a scope and puts the previous one back.
template <class Role>
class ScopedRole {
public:
    explicit ScopedRole(std::shared_ptr<Role> implementation) : mPrevious(install<Role>(std::move(implementation))) {}
    ~ScopedRole() { install<Role>(std::move(mPrevious)); }
    ScopedRole(const ScopedRole &) = delete;
    ScopedRole &operator=(const ScopedRole &) = delete;

private:
    std::shared_ptr<Role> mPrevious;
};

}  // namespace modRoles
