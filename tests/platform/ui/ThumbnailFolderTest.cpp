// A thumbnail size folder's writes: an entry replaces the older one whole,
// and what a writer killed part way left is removed by the next write into
// the folder while a running writer's temporary is kept.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Photos/ThumbnailFolder.h"
#include "tests/platform/ui/WriterElsewhere.h"

namespace {

namespace fs = std::filesystem;
using qmtest::WriterElsewhere;

std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> hiddenIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& name : entriesOf(folder))
        if (name.starts_with(".")) names.insert(name);
    return names;
}

TEST(ThumbnailFolderTest, AKilledWritersTemporaryGoesWithTheNextWriteAndARunningWritersStays) {
    QTemporaryDir place;
    const std::string cache = place.path().toStdString() + "/thumbnails", folder = cache + "/normal";
    const std::vector<std::uint8_t> entry{'p', 'n', 'g'};
    ASSERT_TRUE(ui::ThumbnailFolder::open(cache, "normal", true).write("a.png", entry));
    // A file manager's own hidden file, and a link, are none of the folder's.
    std::ofstream(folder + "/.a.png.tmp") << "another program's";
    fs::create_symlink("a.png", folder + "/.link");

    WriterElsewhere writer(WriterElsewhere::Namespace::same, true, [&] {
        return ui::ThumbnailFolder::open(cache, "normal", true).write("b.png", std::vector<std::uint8_t>(1 << 20, 1))
                   ? 0
                   : 1;
    });
    ASSERT_TRUE(writer.started());
    const auto temporary = hiddenIn(folder);
    ASSERT_EQ(temporary.size(), 3u) << "the running writer's temporary";

    // The next entry replaces the older one, and the running writer keeps
    // its temporary.
    const std::vector<std::uint8_t> newer{'n', 'e', 'w'};
    ASSERT_TRUE(ui::ThumbnailFolder::open(cache, "normal", true).write("a.png", newer));
    EXPECT_EQ(ui::ThumbnailFolder::open(cache, "normal", false).read("a.png", 100), newer);
    EXPECT_EQ(hiddenIn(folder), temporary);

    EXPECT_EQ(writer.kill(), 128 + SIGKILL);
    EXPECT_EQ(hiddenIn(folder), temporary) << "killed part way, its temporary is left";
    ASSERT_TRUE(ui::ThumbnailFolder::open(cache, "normal", true).write("c.png", entry));
    EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"a.png", "c.png", ".a.png.tmp", ".link"}));
}

}  // namespace
