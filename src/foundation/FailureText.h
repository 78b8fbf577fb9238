#pragma once
// The words for a failure caught as an exception. A refused allocation (std::bad_alloc)
// or a thread the system could not start (std::system_error of EAGAIN or ENOMEM: its
// stack could not be mapped) says that memory ran out; the C++ library's own words for
// them ("std::bad_alloc", "Resource temporarily unavailable") tell a user nothing.
#include <QString>

#include <exception>

namespace qv {

bool ranOutOfMemory(const std::exception &e) noexcept;

// "memory ran out", with what was refused where that says more; else e.what().
QString failureText(const std::exception &e);

}  // namespace qv
