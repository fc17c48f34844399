// The GIO trash against a temporary home: items land in the freedesktop.org trash of $XDG_DATA_HOME.
#include "platform/gtk/gio_trash.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace quonda_ai_lib;

namespace {

// GLib reads HOME and XDG_DATA_HOME once per process, so they are set before anything asks it.
class TemporaryHome {
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quonda-gio-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        home_ = pattern;
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ / "daten").c_str(), 1);
    }
    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
    std::filesystem::path const& path() const { return home_; }

private:
    std::filesystem::path home_;
};

} // namespace

TEST(GioTrash, MovesAFolderIntoTheTrashOfTheDataHomeAndRefusesAMissingOne)
{
    TemporaryHome home;
    auto const folder = home.path() / "ai.quonda.desktop";
    std::filesystem::create_directories(folder / "bilder");
    std::ofstream(folder / "bilder/a.png") << "png";

    platform::gtk::GioTrash trash;
    auto moved = trash.move_to_trash(folder);
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_FALSE(std::filesystem::exists(folder));
    auto const bin = home.path() / "daten/Trash";
    EXPECT_TRUE(std::filesystem::exists(bin / "files/ai.quonda.desktop/bilder/a.png"));
    EXPECT_TRUE(std::filesystem::exists(bin / "info/ai.quonda.desktop.trashinfo"));

    auto missing = trash.move_to_trash(folder);
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
}
