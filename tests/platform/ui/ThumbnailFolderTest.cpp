// A thumbnail size folder's writes: an entry replaces the older one whole,
// and what a writer killed part way left is removed by the process's first
// write into the folder while a running writer's temporary is kept.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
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

// A writer in another process stopped part way through entry `name`, its
// temporary left in the folder.
WriterElsewhere writerStoppedIn(const std::string& cache, const std::string& name) {
    return WriterElsewhere(WriterElsewhere::Namespace::same, true, [&] {
        return ui::ThumbnailFolder::open(cache, "normal", true).write(name, std::vector<std::uint8_t>(1 << 20, 1))
                   ? 0
                   : 1;
    });
}

TEST(ThumbnailFolderTest, TheFirstWritesRemoveAKilledWritersTemporaryAndKeepARunningWriters) {
    QTemporaryDir place;
    const std::string cache = place.path().toStdString() + "/thumbnails", folder = cache + "/normal";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    std::ofstream(folder + "/a.png") << "older";
    // A file manager's own hidden file, and a link, are none of the folder's.
    std::ofstream(folder + "/.a.png.tmp") << "another program's";
    fs::create_symlink("a.png", folder + "/.link");

    WriterElsewhere killed = writerStoppedIn(cache, "b.png");
    ASSERT_TRUE(killed.started());
    EXPECT_EQ(killed.kill(), 128 + SIGKILL);
    const auto left = hiddenIn(folder);
    ASSERT_EQ(left.size(), 3u) << "the killed writer's temporary";
    WriterElsewhere running = writerStoppedIn(cache, "c.png");
    ASSERT_TRUE(running.started());
    auto runnings = hiddenIn(folder);
    for (const auto& name : left) runnings.erase(name);
    ASSERT_EQ(runnings.size(), 1u) << "the running writer's temporary";

    // This process's first writes into the folder, from lanes in parallel:
    // the killed writer's temporary goes, the running writer's stays, and
    // the newer entry replaces the older one.
    const std::vector<std::uint8_t> newer{'n', 'e', 'w'};
    std::vector<std::thread> lanes;
    for (const char* name : {"a.png", "d.png", "e.png", "f.png"})
        lanes.emplace_back([&, name] { EXPECT_TRUE(ui::ThumbnailFolder::open(cache, "normal", true).write(name, newer)); });
    for (auto& lane : lanes) lane.join();
    EXPECT_EQ(ui::ThumbnailFolder::open(cache, "normal", false).read("a.png", 100), newer);
    EXPECT_EQ(entriesOf(folder), (std::set<std::string>{"a.png", "d.png", "e.png", "f.png", ".a.png.tmp", ".link",
                                                        *runnings.begin()}));

    // The folder is read for leftovers once a process: what a writer killed
    // after that leaves waits for the next process.
    EXPECT_EQ(running.kill(), 128 + SIGKILL);
    ASSERT_TRUE(ui::ThumbnailFolder::open(cache, "normal", true).write("g.png", newer));
    EXPECT_TRUE(entriesOf(folder).contains(*runnings.begin()));
}

}  // namespace
