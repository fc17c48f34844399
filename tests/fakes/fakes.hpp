// Where the fake programs of tests/fakes lie, and small helpers to run them: a free port, waiting for a port,
// a fake tool linked in under a real program's name, and a log of JSON lines.
#pragma once

#include "core/child_process.hpp"
#include "core/json.hpp"
#include "support/tests_dir.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quonda_ai_lib::testing {

inline std::filesystem::path fakes_dir()
{
    return tests_dir() / "fakes";
}

// The Python that runs the fakes, as an absolute path (a link to it works as an environment's "python").
inline std::filesystem::path echtes_python()
{
    auto out = process::run_captured({ .argv = { "python3", "-c", "import sys;print(sys.executable)" } });
    std::string text = out ? out->out : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// A port that nothing listens on right now.
inline std::uint16_t freier_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

inline bool port_offen(std::uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool const open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return open;
}

// Waits until the port is open (or closed, with `offen` false); false when `limit` passes first.
inline bool warte_auf_port(std::uint16_t port, bool offen = true, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    auto const ende = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < ende) {
        if (port_offen(port) == offen)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Links the fake tool in at `path`; it then acts as the program of that file name.
inline void fake_tool_an(std::filesystem::path const& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    std::filesystem::create_symlink(fakes_dir() / "fake_tool.py", path);
}

// The lines of a log that holds one JSON value a line.
inline std::vector<json> json_zeilen(std::filesystem::path const& path)
{
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            out.push_back(json::parse(line));
    }
    return out;
}

inline std::string datei_inhalt(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace quonda_ai_lib::testing
