// Reading /proc for the desktop benchmark.
#include "process_tree.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace quonda_bench {

namespace {

// A file that cannot be opened yields an empty string, which the callers treat as a process that
// is gone. Reading to the end of the stream matters because /proc files report a size of 0.
std::string read_file(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A snapshot: a listed process may end before its files are read, so callers must cope with empty
// contents.
std::vector<pid_t> all_pids()
{
    std::vector<pid_t> pids;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        auto const name = entry.path().filename().string();
        pid_t pid = 0;
        auto const [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a number: "self" fails to parse, and a name like "12x" stops
        // before its end.
        if (ec == std::errc {} && end == name.data() + name.size())
            pids.push_back(pid);
    }
    return pids;
}

// The fields of /proc/<pid>/stat after the command name (which may hold blanks and parentheses): field 3
// (state) is the first.
std::vector<std::string> stat_fields(pid_t pid)
{
    auto const stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    // The last parenthesis closes the name: "42 (a) b) S 1" leaves "S 1", where the first one
    // would leave "b) S 1".
    auto const close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(stat.substr(close + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// Text without leading digits, or a number too large for 64 bits, leaves the initial 0 in place.
std::uint64_t number(std::string const& text)
{
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// Collects the parent link of every process first, then walks down from `root` breadth first.
std::vector<pid_t> process_tree(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    for (pid_t pid : all_pids()) {
        auto const fields = stat_fields(pid);
        // fields[1] is the parent's pid, field 4 of the whole line.
        if (fields.size() > 1)
            children.emplace(static_cast<pid_t>(number(fields[1])), pid);
    }
    std::vector<pid_t> tree;
    if (!std::filesystem::exists("/proc/" + std::to_string(root)))
        return tree;
    tree.push_back(root);
    // The vector is result and work queue at once: with 10 the parent of 11 and 12, and 11 of 13,
    // it grows to 10, 11, 12, 13. The loop goes by index because push_back may invalidate
    // iterators.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

std::vector<pid_t> processes_mentioning(std::string_view part)
{
    std::vector<pid_t> found;
    for (pid_t pid : all_pids()) {
        auto line = read_file("/proc/" + std::to_string(pid) + "/cmdline");
        // Arguments are separated by NUL bytes; as blanks, they let `part` span several arguments.
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(part) != std::string::npos)
            found.push_back(pid);
    }
    return found;
}

ProcessMemory memory_of(pid_t pid)
{
    ProcessMemory memory { .pid = pid, .name = {}, .pss_kib = 0, .pss_anon_kib = 0 };
    auto const base = "/proc/" + std::to_string(pid);
    memory.name = read_file(base + "/comm");
    if (!memory.name.empty() && memory.name.back() == '\n')
        memory.name.pop_back();
    // Chromium's processes share one name; their role is the value of --type (and of --utility-sub-type).
    auto const line = read_file(base + "/cmdline");
    // "--type=" cannot match inside "--utility-sub-type=", where a single hyphen precedes "type".
    // A utility process gets both values, in this order.
    for (std::string_view key : { "--type=", "--utility-sub-type=" }) {
        auto const at = line.find(key);
        if (at == std::string::npos)
            continue;
        // NB: Chromium rewrites its command line into one line separated by blanks.
        auto const begin = at + key.size();
        // The explicit length 2 keeps the NUL in the set; as a plain C string it would be empty.
        // Either separator ends the value.
        auto const end = line.find_first_of(std::string_view("\0 ", 2), begin);
        memory.name += " " + line.substr(begin, end == std::string::npos ? end : end - begin);
    }
    // Lines look like "Pss:   1234 kB": key, then number, with the unit left unread. If the file
    // cannot be read, both sums stay 0.
    std::istringstream lines(read_file(base + "/smaps_rollup"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        std::uint64_t kib = 0;
        words >> key >> kib;
        if (key == "Pss:")
            memory.pss_kib = kib;
        else if (key == "Pss_Anon:")
            memory.pss_anon_kib = kib;
    }
    return memory;
}

std::uint64_t cpu_ticks(pid_t pid)
{
    auto const fields = stat_fields(pid);
    // utime and stime are fields 14 and 15 of the whole line.
    if (fields.size() < 13)
        return 0;
    // The list starts at field 3, so field n sits at index n - 3: 14 and 15 are at 11 and 12,
    // hence the minimum of 13 entries.
    return number(fields[11]) + number(fields[12]);
}

} // namespace quonda_bench
