// Where the Pictures folder is found: the desktop's user-dirs setting
// (XDG_PICTURES_DIR in the config folder's user-dirs.dirs), else ~/Pictures;
// and where the home folder is when $HOME names none.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "platform/testing/ScopedVariable.h"
#include "platform/ui/Photos/PhotoSettings.h"

namespace {

using qmtest::ScopedVariable;

class PhotoSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    const std::string homePath = home.path().toStdString();
    ScopedVariable homeVariable{"HOME", homePath};
    ScopedVariable configVariable{"XDG_CONFIG_HOME", homePath + "/config"};

    void writeUserDirs(const std::string& lines) {
        QDir(home.path()).mkpath("config");
        std::ofstream(homePath + "/config/user-dirs.dirs") << lines;
    }
};

TEST_F(PhotoSettingsTest, ThePicturesFolderIsTheUserDirsSettingElsePicturesInTheHomeFolder) {
    struct Case {
        const char* what;
        std::optional<std::string> userDirs;
        std::string expected;
    };
    const Case cases[] = {
        {"no user-dirs file", std::nullopt, "/Pictures"},
        {"a folder under $HOME",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/Bilder"},
        {"an absolute folder", "XDG_PICTURES_DIR=\"" + homePath + "/elsewhere/Photos\"\n",
         "/elsewhere/Photos"},
        {"a file without the pictures line", "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "/Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((homePath + "/config/user-dirs.dirs").c_str());
        if (c.userDirs) writeUserDirs(*c.userDirs);
        EXPECT_EQ(ui::PhotoSettings::picturesFolder(), homePath + c.expected);
    }
}

TEST_F(PhotoSettingsTest, WithoutAUsableHomeVariableTheFoldersLieInTheUsersHomeFromTheUserDatabase) {
    const std::string userHome = getpwuid(getuid())->pw_dir;
    ScopedVariable cacheVariable{"XDG_CACHE_HOME", std::nullopt};
    ui::PhotoSettings::setThumbnailsFolder(std::nullopt);
    struct Case {
        const char* what;
        std::optional<std::string> home;
    };
    for (const Case& c : {Case{"HOME empty", ""}, Case{"HOME relative", "relative/home"},
                          Case{"HOME unset", std::nullopt}, Case{"HOME the root folder", "/"}}) {
        SCOPED_TRACE(c.what);
        ScopedVariable variable{"HOME", c.home};
        std::remove((homePath + "/config/user-dirs.dirs").c_str());
        EXPECT_EQ(ui::PhotoSettings::picturesFolder(), userHome + "/Pictures");
        EXPECT_EQ(ui::PhotoSettings::thumbnailsFolder(), userHome + "/.cache/thumbnails");
        writeUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        EXPECT_EQ(ui::PhotoSettings::picturesFolder(), userHome + "/Bilder");
    }
}

}  // namespace
