#pragma once
// A wait on wall time that is itself what a test checks (a quit within what the user is
// promised), as long as a sanitizer's build is given for it: such a build runs several
// times slower and, in CI, beside the rest of the suite on a busy machine. Work is never
// bounded so: its bound is its thread's own processor time.
#include <chrono>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowBuildFactor = 3;
#else
constexpr int kSlowBuildFactor = 1;
#endif

constexpr std::chrono::milliseconds patient(std::chrono::milliseconds promised)
{
    return promised * kSlowBuildFactor;
}

// A guard against a hang around work of seconds (the open or read of a large file):
// never what a test checks, so long that no busy machine reaches it, where that work
// has been seen to take ten times as long as on a quiet one.
constexpr std::chrono::seconds kHangGuard{60};

}  // namespace testsupport
