#pragma once
// How many processors this process may run on at once: the CPUs of its affinity
// mask, lowered by a CPU quota of its control group (a container or a systemd slice
// given "1.5 CPUs" runs at most two threads at a time to any use). Thread pools are
// sized by it, not by the machine's core count.
#include <optional>
#include <string>

namespace qv {

// The processors usable now (at least 1), read once and kept.
int usableCpuCount();

// The processors a cgroup quota allows, rounded up: cgroup v2 "cpu.max" text
// ("150000 100000" -> 2; "max 100000" -> none), or a v1 quota and period in
// microseconds (quota -1: none).
std::optional<int> cpusFromCgroupV2(const std::string &cpuMax);
std::optional<int> cpusFromCgroupV1(long long quotaMicros, long long periodMicros);

}  // namespace qv
