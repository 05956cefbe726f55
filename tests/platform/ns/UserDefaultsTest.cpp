/*
 * Tests for ns::UserDefaults, a key-value store kept as a JSON file, and for the functions that
 * choose the user config folder. Most tests open a store on a path in a fresh temporary folder,
 * set values, call synchronize(), then open a second store on the same file to see what persisted.
 * Broken files, members that cannot be read and folders that cannot be written are reported on
 * standard error, so tests capture it around constructors and synchronize(). standard() hands out
 * one shared store until resetStandard() drops it, so tests that use it reset first and point
 * XDG_CONFIG_HOME or HOME at a temporary folder through qmtest::ScopedVariable.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ns/Date.h"
#include "platform/ns/UserDefaults.h"
#include "platform/testing/ScopedVariable.h"

namespace {

// Returns the bytes unchanged, so tests can compare them exactly against what was written.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
    // Missing parent folders are made first, so callers can write nested paths such as
    // "config/Quillmoren"; binary mode keeps the bytes exactly as given.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    std::ofstream(path, std::ios::binary) << contents;
}

// Every file and folder under `root`, sorted.
QStringList treeOf(const QString& root) {
    QStringList entries;
    // Hidden and system entries are included, so a dotfile or temporary file left behind by a
    // write still shows up when two trees are compared.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries << it.next();
    // Sorting makes the list independent of the order the iterator walks the tree.
    entries.sort();
    return entries;
}

// Each test gets a fresh temporary folder, which is deleted with its contents when the fixture is
// destroyed.
class UserDefaultsTest : public ::testing::Test {
protected:
    // The default is the file most tests use; other names let one test keep several stores apart
    // in the same folder.
    std::string path(const std::string& name = "preferences.json") const {
        return folder.path().toStdString() + "/" + name;
    }
    // Lists only plain files, sorted by name, so a test can assert that no aside copy appeared
    // next to the store.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir folder;
};

// Values are written by one store in an inner scope and read by a second store, so the checks see
// only what synchronize() put in the file.
TEST_F(UserDefaultsTest, ValuesKeepTheirTypesAcrossReopening) {
    // The .125 fraction checks that the date keeps its sub-second part through the file.
    const auto when = ns::Date::fromTimeIntervalSince1970(1767225600.125);
    {
        ns::UserDefaults defaults(path());
        defaults.set("hello", "text");
        // The text "true" must come back as a string, distinct from the Boolean stored under
        // "flag".
        defaults.set("true", "textTrue");
        defaults.set(true, "flag");
        defaults.set(2.5, "number");
        defaults.set(when, "date");
        defaults.set("gone", "removed");
        // Setting and then removing a key checks that removal reaches the file, not just memory.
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
    // A key that was never set reads as false rather than failing.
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
    // The count starts at zero before any call.
    EXPECT_EQ(defaults.synchronizeCount(), 0u);
    defaults.set("https://example.com", "bannerURL");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.synchronizeCount(), 1u);
    // The raw file text is searched so the check does not depend on the store's own reader.
    EXPECT_NE(readFile(path()).find("https://example.com"), std::string::npos);

    defaults.removeObject("bannerURL");
    defaults.synchronize();
    EXPECT_EQ(defaults.synchronizeCount(), 2u);
    // After removal the key itself must be gone from the file, not left behind with an empty
    // value.
    EXPECT_EQ(readFile(path()).find("bannerURL"), std::string::npos);
}

TEST_F(UserDefaultsTest, ABrokenFileIsMovedAsideKeptAndTheStoreStartsEmpty) {
    // Three kinds of damage that must all be handled alike: a truncated object, text that is not
    // JSON, and valid JSON whose top level is not an object.
    const std::string broken[] = {
        "{\"didPassOnboarding\": tru",        // truncated
        "not json at all",                    //
        "[true]",                             // not an object
    };
    // Each round gets its own file (round0.json, round1.json, round2.json), so aside copies from
    // earlier rounds do not match this round's pattern.
    int round = 0;
    for (const std::string& contents : broken) {
        const std::string file = path("round" + std::to_string(round++) + ".json");
        writeFile(file, contents);
        // Capture spans both construction and synchronize(), since the report about the broken
        // file may come from either.
        testing::internal::CaptureStderr();
        {
            ns::UserDefaults defaults(file);
            // Nothing is taken from the broken contents, not even the key the truncated case
            // starts to spell.
            EXPECT_FALSE(defaults.object("didPassOnboarding").has_value()) << contents;
            defaults.set(true, "didPassOnboarding");
            EXPECT_TRUE(defaults.synchronize());
        }
        const std::string report = testing::internal::GetCapturedStderr();
        // The report must name the path of the broken file.
        EXPECT_NE(report.find(file), std::string::npos) << report;

        // The broken contents are kept, byte for byte, under another name.
        const QString asidePattern = QFileInfo(QString::fromStdString(file)).fileName() + ".corrupt-*";
        // For round 0 the pattern is "round0.json.corrupt-*"; exactly one match means the broken
        // contents were moved aside once and not again by synchronize().
        const QStringList aside = QDir(folder.path()).entryList({asidePattern}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << contents;
        EXPECT_EQ(readFile(folder.path().toStdString() + "/" + aside[0].toStdString()), contents);
        // A new store on the same path reads the value written after recovery, so the fresh file
        // took the broken one's place.
        EXPECT_TRUE(ns::UserDefaults(file).boolForKey("didPassOnboarding"));
    }
}

TEST_F(UserDefaultsTest, MembersNoPreferenceCanHoldAreReportedIgnoredAndKept) {
    // Only the Boolean and the number can be held as preferences; the null, the array and the
    // object exercise the three kinds of value the store cannot hold.
    writeFile(path(), R"({"didPassOnboarding": true, "gone": null, "list": [1, 2],
                         "lastAdExecutionKey": {"when": 1}, "launches": 3})");
    testing::internal::CaptureStderr();
    {
        ns::UserDefaults defaults(path());
        EXPECT_TRUE(defaults.boolForKey("didPassOnboarding"));
        EXPECT_EQ(defaults.doubleForKey("launches"), 3.0);
        // Each unreadable member must look absent through object().
        for (const char* key : {"gone", "list", "lastAdExecutionKey"}) EXPECT_FALSE(defaults.object(key)) << key;
        // Changing a readable value gives synchronize() something to write, which is what the
        // checks on the rewritten file inspect.
        defaults.set(4.0, "launches");
        EXPECT_TRUE(defaults.synchronize());
    }
    const std::string report = testing::internal::GetCapturedStderr();
    // Null and array members are reported with their kind; the object member is checked by its key
    // alone.
    for (const char* line : {"\"gone\" in ", "is null", "\"list\" in ", "is an array", "\"lastAdExecutionKey\" in "})
        EXPECT_NE(report.find(line), std::string::npos) << line << " in: " << report;
    EXPECT_NE(report.find(path()), std::string::npos) << report;

    // Nothing was moved aside, and writing the file back kept what it could not read.
    EXPECT_EQ(filesInFolder(), QStringList{"preferences.json"});
    // Reopening reports the same members again; capturing here only keeps that report out of the
    // test output.
    testing::internal::CaptureStderr();
    ns::UserDefaults reopened(path());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(reopened.doubleForKey("launches"), 4.0);
    const std::string written = readFile(path());
    // These fragments assume the writer puts one space after each colon.
    for (const char* kept : {"\"gone\": null", "\"list\": [", "\"when\": 1"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " in: " << written;
}

TEST_F(UserDefaultsTest, AnEmptyFileIsAnEmptyStore) {
    // An empty file counts as an empty store, not as a broken one: no report, nothing moved aside
    // and no keys.
    writeFile(path(), "");
    testing::internal::CaptureStderr();
    ns::UserDefaults defaults(path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(defaults.object("anything").has_value());
    EXPECT_EQ(filesInFolder(), QStringList{"preferences.json"});
}

TEST_F(UserDefaultsTest, TheStandardStoreLivesInTheUserConfigFolder) {
    // Dropping any earlier shared store makes the next standard() open under this XDG_CONFIG_HOME.
    qmtest::ScopedVariable configHome{"XDG_CONFIG_HOME", folder.path().toStdString()};
    ns::UserDefaults::resetStandard();

    // The config folder is $XDG_CONFIG_HOME joined with "Quillmoren", and userConfigFile() joins a
    // file name onto that folder.
    EXPECT_EQ(ns::userConfigDirectory(), folder.path().toStdString() + "/Quillmoren");
    EXPECT_EQ(ns::userConfigFile("consent.json"), folder.path().toStdString() + "/Quillmoren/consent.json");
    auto standard = ns::UserDefaults::standard();
    // Until a reset, each call to standard() returns the same shared pointer.
    EXPECT_EQ(standard, ns::UserDefaults::standard());
    EXPECT_EQ(standard->filePath(), folder.path().toStdString() + "/Quillmoren/preferences.json");
    standard->set(true, "didPassOnboarding");
    // Writing the flag to disk before the reset lets the next instance read it back from the file.
    standard->synchronize();

    // After a reset the store is opened again from its file.
    ns::UserDefaults::resetStandard();
    EXPECT_NE(ns::UserDefaults::standard(), standard);
    EXPECT_TRUE(ns::UserDefaults::standard()->boolForKey("didPassOnboarding"));
    // The final reset keeps later tests from getting a store bound to this test's temporary
    // folder.
    ns::UserDefaults::resetStandard();
}

// $HOME is trusted only when it names an absolute folder other than "/";
// otherwise the home is the user database's, never the root folder. A
// relative $XDG_CONFIG_HOME is invalid and ignored.
TEST_F(UserDefaultsTest, TheConfigFolderLiesInTheUsersHomeWhateverHomeAndXdgConfigHomeSay) {
    // The home from the user database, expected whenever HOME cannot be used.
    const std::string userHome = getpwuid(getuid())->pw_dir;
    const std::string home = folder.path().toStdString();
    struct Case {
        const char* what;
        // An empty optional leaves the variable unset; a set one, even to "", sets it.
        std::optional<std::string> home, configHome;
        std::string expected;
    };
    // For example, a HOME with a trailing slash still gives home + "/.config/Quillmoren" with no
    // doubled slash, and an absolute XDG_CONFIG_HOME is used even when HOME is empty.
    const Case cases[] = {
        {"HOME set", home, std::nullopt, home + "/.config/Quillmoren"},
        {"HOME with a trailing slash", home + "/", std::nullopt, home + "/.config/Quillmoren"},
        {"HOME empty", "", std::nullopt, userHome + "/.config/Quillmoren"},
        {"HOME relative", "relative/home", std::nullopt, userHome + "/.config/Quillmoren"},
        {"HOME unset", std::nullopt, std::nullopt, userHome + "/.config/Quillmoren"},
        {"HOME the root folder", "/", std::nullopt, userHome + "/.config/Quillmoren"},
        {"HOME empty, XDG_CONFIG_HOME absolute", "", home + "/config", home + "/config/Quillmoren"},
        {"XDG_CONFIG_HOME relative", home, "relative/config", home + "/.config/Quillmoren"},
        {"XDG_CONFIG_HOME empty", home, "", home + "/.config/Quillmoren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables are restored at the end of each pass, so no case affects the next.
        qmtest::ScopedVariable homeVariable{"HOME", c.home};
        qmtest::ScopedVariable configVariable{"XDG_CONFIG_HOME", c.configHome};
        EXPECT_EQ(ns::userConfigDirectory(), c.expected);
    }
}

// A config folder that cannot hold the settings: the run goes on with its
// choices in memory, synchronize() says false, standard error gets one line
// naming the folder for all the stores in it, and nothing is written anywhere.
TEST(UserDefaultsUnstorable, AFaultyConfigFolderKeepsTheRunsChoicesInMemoryAndSaysSoOnce) {
    struct Case {
        const char* what;
        // Paths are relative to each case's fresh root: files are written as plain files, folders
        // are made with mkpath.
        std::vector<std::string> files, folders;
        mode_t quillmorenMode = 0;  // 0: as made
    };
    // Each case blocks storing in its own way: a file where a folder must be, or folders where the
    // JSON files must be.
    std::vector<Case> cases = {
        {"the Quillmoren folder is a file", {"config/Quillmoren"}, {}},
        {"the config folder is a file", {"config"}, {}},
        {"folders stand where the files go",
         {},
         {"config/Quillmoren/preferences.json", "config/Quillmoren/consent.json"}},
    };
    // The superuser writes into a read-only folder all the same.
    if (geteuid() != 0)
        cases.push_back({"the Quillmoren folder is read-only", {}, {"config/Quillmoren"}, 0555});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const std::string rootPath = root.path().toStdString();
        for (const auto& folder : c.folders) QDir().mkpath(QString::fromStdString(rootPath + "/" + folder));
        for (const auto& file : c.files) writeFile(rootPath + "/" + file, "not a folder");
        if (c.quillmorenMode) chmod((rootPath + "/config/Quillmoren").c_str(), c.quillmorenMode);
        // The stores then belong in root/config/Quillmoren.
        qmtest::ScopedVariable configHome{"XDG_CONFIG_HOME", rootPath + "/config"};
        // Snapshot taken before any store opens; comparing with it at the end proves nothing was
        // written anywhere under the root.
        const QStringList before = treeOf(root.path());

        // Drop any shared store so that standard() opens one under this case's config home.
        ns::UserDefaults::resetStandard();
        testing::internal::CaptureStderr();
        {
            const auto preferences = ns::UserDefaults::standard();
            ns::UserDefaults consent(ns::userConfigFile("consent.json"));
            preferences->set(true, "didPassOnboarding");
            consent.set("consent", "consentAnswer");
            // Both stores fail to save, yet keep their values in memory, as the checks below show.
            EXPECT_FALSE(preferences->synchronize());
            EXPECT_FALSE(consent.synchronize());
            preferences->set(2.0, "launches");
            // A second failed save must not add another report line.
            EXPECT_FALSE(preferences->synchronize());
            EXPECT_TRUE(ns::UserDefaults::standard()->boolForKey("didPassOnboarding"));
            EXPECT_EQ(preferences->doubleForKey("launches"), 2.0);
            EXPECT_EQ(consent.string("consentAnswer"), "consent");
        }
        // The reset happens while standard error is still captured, so anything the shared store
        // writes as it goes is counted too.
        ns::UserDefaults::resetStandard();
        const std::string report = testing::internal::GetCapturedStderr();
        // Exactly one newline: two stores and three failed saves share a single report naming the
        // folder.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_NE(report.find("cannot be stored in " + rootPath + "/config/Quillmoren"), std::string::npos)
            << report;
        EXPECT_EQ(treeOf(root.path()), before);
        // Write permission is given back so that QTemporaryDir can delete the folder.
        if (c.quillmorenMode) chmod((rootPath + "/config/Quillmoren").c_str(), 0755);
    }
}

TEST(UserDefaultsUnstorable, WithoutAHomeFolderTheStoresAreKeptInMemoryAndThatIsSaidOnce) {
    testing::internal::CaptureStderr();
    // std::nullopt opens stores with no file behind them.
    ns::UserDefaults preferences(std::nullopt);
    ns::UserDefaults consent(std::nullopt);
    preferences.set(true, "didPassOnboarding");
    EXPECT_FALSE(preferences.synchronize());
    EXPECT_TRUE(preferences.boolForKey("didPassOnboarding"));
    EXPECT_FALSE(consent.object("didPassOnboarding").has_value()) << "each store keeps its own values";
    // A store with no file reports an empty path.
    EXPECT_EQ(preferences.filePath(), "");
    const std::string report = testing::internal::GetCapturedStderr();
    // One line covers both stores.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    EXPECT_NE(report.find("no home folder"), std::string::npos) << report;
}

}  // namespace
