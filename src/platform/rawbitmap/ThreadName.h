#pragma once
// Names the calling thread for the tools that list a process's threads (top -H,
// perf, /proc/<pid>/task/<tid>/comm), so the processor time of each kind of
// worker can be told apart. At most 15 bytes are kept.
namespace qv {

void nameThisThread(const char *name);

}  // namespace qv
