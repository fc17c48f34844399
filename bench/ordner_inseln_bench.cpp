// The folder map's walk against `find <dir> -printf '%s\n' | wc -l` over the same generated tree, warm cache,
// in one run: 100,000 files in 5,000 folders. Prints both times and the speed ratio (find's time / ours).
//
//     ordner_inseln_bench [dir] [rounds]
//
// Without `dir` the tree is generated in a temporary folder and removed afterwards. The count of lines from
// find is taken here instead of by wc, since children are started from argv and never through a shell.
#include "content/ordner/inseln.hpp"
#include "core/child_process.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quonda_ai_lib;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int oben = 50;          // folders at level 1
constexpr int unten = 99;         // folders at level 2 under each: 50 + 50 × 99 = 5,000 folders
constexpr int je_ordner = 20;     // files in each folder: 100,000 files
constexpr char const* endungen[] = { "jpg", "png", "mp4", "txt", "pdf", "csv", "rs", "zip", "bin", "heic" };

void datei(fs::path const& pfad, int i)
{
    std::ofstream(pfad, std::ios::binary) << std::string(static_cast<std::size_t>(i % 7), 'x');
}

void erzeugen(fs::path const& wurzel)
{
    int n = 0;
    for (int a = 0; a < oben; ++a) {
        auto const ebene1 = wurzel / ("ordner" + std::to_string(a));
        fs::create_directories(ebene1);
        for (int f = 0; f < je_ordner; ++f, ++n)
            datei(ebene1 / ("datei" + std::to_string(f) + "." + endungen[n % 10]), n);
        for (int b = 0; b < unten; ++b) {
            auto const ebene2 = ebene1 / ("unter" + std::to_string(b));
            fs::create_directories(ebene2);
            for (int f = 0; f < je_ordner; ++f, ++n)
                datei(ebene2 / ("datei" + std::to_string(f) + "." + endungen[n % 10]), n);
        }
    }
}

double sekunden(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    bool const eigen = argc < 2;
    fs::path const wurzel = eigen ? fs::temp_directory_path() / ("ordner-bench-" + std::to_string(::getpid()))
                                  : fs::path(argv[1]);
    int const runden = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (eigen) {
        std::printf("generating %d files in %d folders under %s\n", (oben + oben * unten) * je_ordner,
            oben + oben * unten, wurzel.c_str());
        erzeugen(wurzel);
    }

    process::Command const find { .argv = { "find", wurzel.string(), "-printf", "%s\n" } };
    auto finden = [&]() -> std::size_t {
        auto out = process::run_captured(find);
        if (!out || !out->status.success()) {
            std::fprintf(stderr, "find failed\n");
            std::exit(1);
        }
        return static_cast<std::size_t>(std::ranges::count(out->out, '\n'));
    };

    // Warm the cache with one pass of each, then alternate so that both see the same machine load.
    std::size_t const zeilen = finden();
    auto const probe = ordner::kartieren(wurzel.string());
    std::vector<double> zeiten_find, zeiten_karte;
    for (int r = 0; r < runden; ++r) {
        auto t0 = Clock::now();
        finden();
        auto t1 = Clock::now();
        auto baum = ordner::kartieren(wurzel.string());
        auto t2 = Clock::now();
        if (baum.unvollstaendig)
            std::fprintf(stderr, "warning: the walk stopped at a limit\n");
        zeiten_find.push_back(sekunden(t1 - t0));
        zeiten_karte.push_back(sekunden(t2 - t1));
    }
    std::ranges::sort(zeiten_find);
    std::ranges::sort(zeiten_karte);
    double const find_median = zeiten_find[zeiten_find.size() / 2];
    double const karte_median = zeiten_karte[zeiten_karte.size() / 2];

    std::printf("find lines: %zu, map files: %llu, folders: %llu, islands: %llu\n", zeilen,
        static_cast<unsigned long long>(probe.wurzel.dateien), static_cast<unsigned long long>(probe.wurzel.ordner),
        static_cast<unsigned long long>(probe.inseln));
    std::printf("find          min %.1f ms  median %.1f ms\n", zeiten_find.front() * 1e3, find_median * 1e3);
    std::printf("ordner_inseln min %.1f ms  median %.1f ms\n", zeiten_karte.front() * 1e3, karte_median * 1e3);
    std::printf("speed ratio (find time / map time): min %.2f  median %.2f  (goal >= 0.90)\n",
        zeiten_find.front() / zeiten_karte.front(), find_median / karte_median);

    if (eigen)
        fs::remove_all(wurzel);
    return 0;
}
