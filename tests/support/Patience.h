#pragma once
// A wait on wall time that is itself what a test checks (a quit within what the user is
// promised), as long as a sanitizer's build is given for it (such a build runs several
// times slower) and as much longer again as this machine is crowded now
// (MachineLoad.h). Only an upper bound is ever taken from it.
#include "MachineLoad.h"

#include <chrono>

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowBuildFactor = 3;
#else
constexpr int kSlowBuildFactor = 1;
#endif

inline std::chrono::milliseconds patient(std::chrono::milliseconds promised)
{
    return std::chrono::milliseconds(
        static_cast<std::chrono::milliseconds::rep>(double(promised.count()) * kSlowBuildFactor * machineLoadFactor()));
}

// A guard against a hang around work of seconds (the open or read of a large file):
// never what a test checks, so long that no busy machine reaches it, where that work
// has been seen to take ten times as long as on a quiet one.
constexpr std::chrono::seconds kHangGuard{60};

}  // namespace testsupport
