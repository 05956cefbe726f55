#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ns/Date.h"
#include "platform/ns/UserDefaults.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    std::ofstream(path, std::ios::binary) << contents;
}

class UserDefaultsTest : public ::testing::Test {
protected:
    std::string path(const std::string& name = "preferences.json") const {
        return folder.path().toStdString() + "/" + name;
    }
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypesAcrossReopening) {
    const auto when = ns::Date::fromTimeIntervalSince1970(1767225600.125);
    {
        ns::UserDefaults defaults(path());
        defaults.set("hello", "text");
        defaults.set("true", "textTrue");
        defaults.set(true, "flag");
        defaults.set(2.5, "number");
        defaults.set(when, "date");
        defaults.set("gone", "removed");
        defaults.removeObject("removed");
        EXPECT_TRUE(defaults.synchronize());
    }
    ns::UserDefaults reopened(path());
    EXPECT_EQ(reopened.string("text"), "hello");
    EXPECT_EQ(reopened.string("textTrue"), "true");
    EXPECT_FALSE(reopened.boolForKey("textTrue"));  // a string is not a Boolean
    EXPECT_TRUE(reopened.boolForKey("flag"));
    EXPECT_EQ(reopened.doubleForKey("number"), 2.5);
    EXPECT_EQ(reopened.date("date"), when);
    EXPECT_FALSE(reopened.object("removed").has_value());
    EXPECT_FALSE(reopened.boolForKey("missing"));

    // Each accessor answers only for its own type: a non-date is not a date.
    EXPECT_FALSE(reopened.date("text").has_value());
    EXPECT_FALSE(reopened.date("number").has_value());
    EXPECT_FALSE(reopened.date("flag").has_value());
    EXPECT_FALSE(reopened.string("date").has_value());
    EXPECT_FALSE(reopened.string("number").has_value());
}

TEST_F(UserDefaultsTest, SynchronizeWritesTheFileAndIsCounted) {
    ns::UserDefaults defaults(path());
    EXPECT_EQ(defaults.synchronizeCount(), 0u);
    defaults.set("https://example.com", "bannerURL");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.synchronizeCount(), 1u);
    EXPECT_NE(readFile(path()).find("https://example.com"), std::string::npos);

    defaults.removeObject("bannerURL");
    defaults.synchronize();
    EXPECT_EQ(defaults.synchronizeCount(), 2u);
    EXPECT_EQ(readFile(path()).find("bannerURL"), std::string::npos);
}

TEST_F(UserDefaultsTest, ABrokenFileIsMovedAsideKeptAndTheStoreStartsEmpty) {
    const std::string broken[] = {
        "{\"didPassOnboarding\": tru",        // truncated
        "not json at all",                    //
        "[true]",                             // not an object
    };
    int round = 0;
    for (const std::string& contents : broken) {
        const std::string file = path("round" + std::to_string(round++) + ".json");
        writeFile(file, contents);
        testing::internal::CaptureStderr();
        {
            ns::UserDefaults defaults(file);
            EXPECT_FALSE(defaults.object("didPassOnboarding").has_value()) << contents;
            defaults.set(true, "didPassOnboarding");
            EXPECT_TRUE(defaults.synchronize());
        }
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(file), std::string::npos) << report;

        // The broken contents are kept, byte for byte, under another name.
        const QString asidePattern = QFileInfo(QString::fromStdString(file)).fileName() + ".corrupt-*";
        const QStringList aside = QDir(folder.path()).entryList({asidePattern}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << contents;
        EXPECT_EQ(readFile(folder.path().toStdString() + "/" + aside[0].toStdString()), contents);
        EXPECT_TRUE(ns::UserDefaults(file).boolForKey("didPassOnboarding"));
    }
}

TEST_F(UserDefaultsTest, MembersNoPreferenceCanHoldAreReportedIgnoredAndKept) {
    writeFile(path(), R"({"didPassOnboarding": true, "gone": null, "list": [1, 2],
                         "lastAdExecutionKey": {"when": 1}, "launches": 3})");
    testing::internal::CaptureStderr();
    {
        ns::UserDefaults defaults(path());
        EXPECT_TRUE(defaults.boolForKey("didPassOnboarding"));
        EXPECT_EQ(defaults.doubleForKey("launches"), 3.0);
        for (const char* key : {"gone", "list", "lastAdExecutionKey"}) EXPECT_FALSE(defaults.object(key)) << key;
        defaults.set(4.0, "launches");
        EXPECT_TRUE(defaults.synchronize());
    }
    const std::string report = testing::internal::GetCapturedStderr();
    for (const char* line : {"\"gone\" in ", "is null", "\"list\" in ", "is an array", "\"lastAdExecutionKey\" in "})
        EXPECT_NE(report.find(line), std::string::npos) << line << " in: " << report;
    EXPECT_NE(report.find(path()), std::string::npos) << report;

    // Nothing was moved aside, and writing the file back kept what it could not read.
    EXPECT_EQ(filesInFolder(), QStringList{"preferences.json"});
    testing::internal::CaptureStderr();
    ns::UserDefaults reopened(path());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(reopened.doubleForKey("launches"), 4.0);
    const std::string written = readFile(path());
    for (const char* kept : {"\"gone\": null", "\"list\": [", "\"when\": 1"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " in: " << written;
}

TEST_F(UserDefaultsTest, AnEmptyFileIsAnEmptyStore) {
    writeFile(path(), "");
    testing::internal::CaptureStderr();
    ns::UserDefaults defaults(path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(defaults.object("anything").has_value());
    EXPECT_EQ(filesInFolder(), QStringList{"preferences.json"});
}

TEST_F(UserDefaultsTest, TheStandardStoreLivesInTheUserConfigFolder) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
    ns::UserDefaults::resetStandard();

    EXPECT_EQ(ns::userConfigDirectory(), folder.path().toStdString() + "/Quillmoren");
    auto standard = ns::UserDefaults::standard();
    EXPECT_EQ(standard, ns::UserDefaults::standard());
    EXPECT_EQ(standard->filePath(), folder.path().toStdString() + "/Quillmoren/preferences.json");
    standard->set(true, "didPassOnboarding");
    standard->synchronize();

    // After a reset the store is opened again from its file.
    ns::UserDefaults::resetStandard();
    EXPECT_NE(ns::UserDefaults::standard(), standard);
    EXPECT_TRUE(ns::UserDefaults::standard()->boolForKey("didPassOnboarding"));

    ns::UserDefaults::resetStandard();
    if (previous) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
