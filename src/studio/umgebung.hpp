// The Studio folder and its Python environment: the pinned uv tool fetched and checked by us, uv's Python
// 3.12, bare environments for other engines and the backend's complete environment under pinned versions.
//
// Invariants:
//   1. Every uv command gets UV_PYTHON_INSTALL_DIR, UV_CACHE_DIR and UV_NO_CONFIG=1 on top of the inherited
//      environment; its output is not captured.
//   2. A downloaded uv archive is used only when its SHA-256 matches the release table, and is deleted after
//      it has been checked and unpacked (or refused).
//   3. Every build starts from a fresh "venv" and rewrites "studio-constraints.txt" whole.
//   4. One environment build runs at a time in the process; a second one is refused while it runs.
#pragma once

#include "core/app.hpp"
#include "core/result.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace quonda_ai_lib::studio {

inline constexpr char const* uv_version = "0.12.24";

// One row of the uv release table.
struct UvRelease {
    char const* target;
    char const* archiv;
    char const* sha256;
};

// The row of the platform this program was built for.
UvRelease const& uv_release();

// The pinned package list, byte for byte as it is written.
extern char const* const studio_constraints;

// The Studio folder: "studio" in the application's data folder. Not created here.
Result<std::filesystem::path> studio_dir(App& app);

// folder / "venv" / "bin" / name; whether it exists is not checked.
std::filesystem::path venv_bin(std::filesystem::path const& ordner, std::string_view name);

// Whether the backend environment's Python is older than 3.10 or unusable: unknown until probed.
class PythonAlt {
public:
    std::optional<bool> lesen();
    void setzen(std::optional<bool> wert);
    // Runs `probe` under the lock when the answer is unknown, so that concurrent askers wait for one probe.
    bool holen(std::function<bool()> const& probe);

private:
    std::mutex mutex_;
    std::optional<bool> wert_;
};
inline PythonAlt PYTHON_ALT;

// The uv executable below the Studio folder: the one there, or a freshly fetched, checked and unpacked one.
Result<std::filesystem::path> uv_holen(std::filesystem::path const& studio);
// The same for a given release row.
Result<std::filesystem::path> uv_holen(std::filesystem::path const& studio, UvRelease const& release);

// Installs Python 3.12 with the Studio's uv and makes a fresh environment at `ziel`; answers uv's path.
Result<std::filesystem::path> quonda_venv(std::filesystem::path const& studio, std::filesystem::path const& ziel);

// Reports a stage and a message.
using Fortschritt = std::function<void(std::string_view stage, std::string_view message)>;

// Builds the backend's complete environment in the Studio folder.
Result<void> studio_umgebung(std::filesystem::path const& studio, Fortschritt const& fortschritt);

} // namespace quonda_ai_lib::studio
