// The processes of an application as /proc shows them: a process and everything it started, their
// proportional set size (PSS: shared pages split between the processes that map them) and their CPU time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quonda_bench {

struct ProcessMemory {
    pid_t pid = 0;
    std::string name; // /proc/<pid>/comm, with Chromium's process type
    std::uint64_t pss_kib = 0;
    std::uint64_t pss_anon_kib = 0;
};

// `root` and all its descendants that are alive now, `root` first.
std::vector<pid_t> process_tree(pid_t root);
// Processes whose command line holds `part` (helpers that left the tree, such as a crash reporter).
std::vector<pid_t> processes_mentioning(std::string_view part);

// PSS from /proc/<pid>/smaps_rollup; a process that is gone counts nothing.
ProcessMemory memory_of(pid_t pid);
// User and system CPU time in clock ticks.
std::uint64_t cpu_ticks(pid_t pid);

} // namespace quonda_bench
