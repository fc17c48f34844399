// The tmpfs in a mount namespace of the test's own, and its ballast.
#include "kleines_dateisystem.hpp"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quonda_ai_lib::testing {

namespace fs = std::filesystem;

namespace {

// Gives a test a file system small enough to fill up. The constructor goes step by step from a
// private mount namespace to a mounted tmpfs and the changed TMPDIR, and stops at the first
// failure with the reason in `fehler`. `ort` and `eingehaengt_` record how far it came, and the
// destructor undoes just that much.
std::string mit_grund(char const* schritt)
{
    // Reads errno, so it has to be called before anything else can overwrite the failed step's
    // value.
    return std::string(schritt) + ": " + std::strerror(errno);
}

} // namespace

KleinesDateisystem::KleinesDateisystem(std::uintmax_t groesse)
{
    if (::unshare(CLONE_NEWNS) != 0) {
        fehler = mit_grund("unshare(CLONE_NEWNS)");
        return;
    }
    // NB: without this the mount below would show up in the namespace the test was started from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        fehler = mit_grund("mount --make-rprivate /");
        return;
    }
    std::string muster = (fs::temp_directory_path() / "quonda-voll-XXXXXX").string();
    if (::mkdtemp(muster.data()) == nullptr) {
        fehler = mit_grund("mkdtemp");
        return;
    }
    // Set as soon as the folder exists, so the destructor removes it even when the mount below
    // fails.
    ort = muster;
    std::string const optionen = "size=" + std::to_string(groesse) + ",mode=0700";
    if (::mount("tmpfs", ort.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, optionen.c_str()) != 0) {
        fehler = mit_grund("mount -t tmpfs");
        return;
    }
    eingehaengt_ = true;
    // Copied before setenv replaces the value; an empty optional means TMPDIR was not set, and the
    // destructor then unsets it.
    if (char const* alt = std::getenv("TMPDIR"))
        tmpdir_ = alt;
    ::setenv("TMPDIR", ort.c_str(), 1);
}

KleinesDateisystem::~KleinesDateisystem()
{
    if (eingehaengt_) {
        if (tmpdir_)
            ::setenv("TMPDIR", tmpdir_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        ::umount2(ort.c_str(), MNT_DETACH);
    }
    if (!ort.empty())
        ::rmdir(ort.c_str());
}

std::uintmax_t KleinesDateisystem::frei() const
{
    struct statvfs stand {};
    EXPECT_EQ(::statvfs(ort.c_str(), &stand), 0) << std::strerror(errno);
    return static_cast<std::uintmax_t>(stand.f_bavail) * stand.f_frsize;
}

void KleinesDateisystem::fuellen(std::uintmax_t lassen)
{
    int const fd = ::open((ort / "ballast").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    std::vector<char> const nullen(64 * 1024, '\0');
    std::uintmax_t rest = frei() > lassen ? frei() - lassen : 0;
    // NB: a full tmpfs takes no byte more once its last page is used; the smaller pieces fill that page.
    for (std::size_t stueck : { nullen.size(), std::size_t(4096), std::size_t(1) }) {
        for (;;) {
            // With `lassen` 0 the pieces stay whole until the write fails with ENOSPC. Otherwise
            // `rest` limits them: 100000 bytes go as 65536 and 34464, and the smaller sizes then
            // find nothing left.
            std::size_t const laenge
                = lassen == 0 ? stueck : static_cast<std::size_t>(std::min<std::uintmax_t>(stueck, rest));
            if (laenge == 0)
                break;
            ssize_t const n = ::write(fd, nullen.data(), laenge);
            if (n <= 0) {
                EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
                break;
            }
            rest -= std::min<std::uintmax_t>(rest, static_cast<std::uintmax_t>(n));
        }
    }
    ::close(fd);
}

void KleinesDateisystem::leeren()
{
    // A missing ballast file is no error here: remove just answers false.
    fs::remove(ort / "ballast");
}

} // namespace quonda_ai_lib::testing
