/*
 * Takes the processor count from the affinity mask, lowers it to the control group's quota where
 * one is found, and keeps the result for the life of the process. The quota is looked for in
 * cpu.max first and in the v1 quota and period files after that, and both forms end in the same
 * division. An empty optional stands for "no limit known" and leaves the affinity count as it is.
 */
#include "platform/rawbitmap/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

namespace qv {

std::optional<int> cpusFromCgroupV1(long long quotaMicros, long long periodMicros)
{
    if (quotaMicros <= 0 || periodMicros <= 0)
        return std::nullopt;
    // Adding period - 1 rounds up: 250000 over 100000 gives 349999 / 100000 = 3, and the max keeps
    // the answer at 1 or more.
    return int(std::max<long long>(1, (quotaMicros + periodMicros - 1) / periodMicros));
}

std::optional<int> cpusFromCgroupV2(const std::string &cpuMax)
{
    std::istringstream in(cpuMax);
    std::string quota;
    long long period = 0;
    if (!(in >> quota >> period) || quota == "max")
        return std::nullopt;
    try {
        // stoll throws on text that is no number or does not fit, which counts as no quota.
        return cpusFromCgroupV1(std::stoll(quota), period);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

namespace {

std::optional<int> affinityCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::nullopt;
    const int n = CPU_COUNT(&set);
    return n > 0 ? std::optional<int>(n) : std::nullopt;
}

// The quota of the group this process is in. Only the group's own limit is read,
// not its parents': a limit further up is rare on desktops, and missing it only
// makes a pool larger than needed, never stuck.
std::optional<int> cgroupCpus()
{
    std::ifstream self("/proc/self/cgroup");
    std::string line, v2Path, v1Path;
    while (std::getline(self, line)) {
        // The v2 entry has hierarchy 0 and no controller names: "0::/user.slice" leaves
        // "/user.slice".
        if (line.rfind("0::", 0) == 0)
            v2Path = line.substr(3);
        else if (const auto at = line.find(":cpu,cpuacct:"); at != std::string::npos)
            v1Path = line.substr(at + 13);
        else if (const auto at2 = line.find(":cpu:"); at2 != std::string::npos)
            v1Path = line.substr(at2 + 5);
    }
    // The first cpu.max that can be read decides, even when it says "max"; the v1 files are then
    // not consulted.
    for (const std::string &dir : {"/sys/fs/cgroup" + v2Path, std::string("/sys/fs/cgroup")}) {
        std::ifstream max(dir + "/cpu.max");
        std::string text;
        if (max && std::getline(max, text))
            return cpusFromCgroupV2(text);
    }
    for (const std::string &dir : {"/sys/fs/cgroup/cpu,cpuacct" + v1Path, "/sys/fs/cgroup/cpu" + v1Path}) {
        std::ifstream q(dir + "/cpu.cfs_quota_us"), p(dir + "/cpu.cfs_period_us");
        long long quota = 0, period = 0;
        if (q >> quota && p >> period)
            return cpusFromCgroupV1(quota, period);
    }
    return std::nullopt;
}

}  // namespace

int usableCpuCount()
{
    static const int cpus = [] {
        // hardware_concurrency may return 0 when the count is unknown, hence the 1.
        int n = affinityCpus().value_or(int(std::max(1u, std::thread::hardware_concurrency())));
        if (const auto quota = cgroupCpus())
            n = std::min(n, *quota);
        return std::max(1, n);
    }();
    return cpus;
}

}  // namespace qv
