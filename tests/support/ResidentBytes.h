#pragma once
// The bytes of this process resident in memory now (/proc/self/statm), whichever heap
// it runs on: for the tests of what the heap hands back to the system.
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace testsupport {

inline int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * int64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace testsupport
