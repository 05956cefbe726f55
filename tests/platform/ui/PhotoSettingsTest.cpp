// Where the Pictures folder is found: the desktop's user-dirs setting
// (XDG_PICTURES_DIR in the config folder's user-dirs.dirs), else ~/Pictures.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ui/Photos/PhotoSettings.h"

namespace {

// Sets an environment variable for the test's life and puts it back after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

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

}  // namespace
