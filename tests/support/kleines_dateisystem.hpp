// A small file system of the test's own that the test fills: a tmpfs in a mount namespace of its own, made
// the temporary folder, so that the home of a `TestApp` made afterwards, and the data folder in it, lies on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quonda_ai_lib::testing {

// Mounts the tmpfs at a new folder and points TMPDIR at it; the destructor undoes both. The calling thread
// enters the new mount namespace, and so do the threads it starts afterwards (those of a `TestApp`); no other
// process sees the mount. `fehler` says why it could not be made (not root, no namespaces in a container).
class KleinesDateisystem {
public:
    explicit KleinesDateisystem(std::uintmax_t groesse = 16 * 1024 * 1024);
    ~KleinesDateisystem();
    KleinesDateisystem(KleinesDateisystem const&) = delete;
    KleinesDateisystem& operator=(KleinesDateisystem const&) = delete;

    // Free bytes.
    std::uintmax_t frei() const;

    // Fills the file system with a ballast file until at most `lassen` bytes are free; with 0, until not a
    // single byte more fits.
    void fuellen(std::uintmax_t lassen = 0);

    // Deletes the ballast.
    void leeren();

    std::string fehler;
    std::filesystem::path ort;

private:
    bool eingehaengt_ = false;
    std::optional<std::string> tmpdir_;
};

} // namespace quonda_ai_lib::testing

// Declares a `KleinesDateisystem` called `name`, or skips the test, saying why, where none can be made.
#define KLEINES_DATEISYSTEM(name)                                                                  \
    ::quonda_ai_lib::testing::KleinesDateisystem name;                                             \
    if (!name.fehler.empty())                                                                      \
    GTEST_SKIP() << "needs a tmpfs in a mount namespace of its own (root): " << name.fehler
