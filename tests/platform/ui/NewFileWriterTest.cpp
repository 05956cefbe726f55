// The new-file writer: a writer killed part way leaves nothing that stays,
// what dead writers left is removed by the next writer and nothing else is,
// and a folder that cannot take the file is told before any byte.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ImageFiles/NewFileWriter.h"
#include "tests/platform/ui/WriterElsewhere.h"

namespace {

namespace fs = std::filesystem;
using Temporary = ui::NewFileWriter::Temporary;

std::string nameAt(int n) { return "photo-" + std::to_string(n) + ".png"; }

// Every entry of a folder, hidden ones included.
std::set<std::string> entriesOf(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Writes 1 MiB into `folder` in a child process that is killed with SIGKILL
// part way through: a file size limit of 64 KiB cuts the write short and its
// signal kills the child. Returns the child's id, no longer running.
pid_t writeKilledPartWay(const std::string& folder, Temporary temporary) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0}, small{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
        const std::vector<std::uint8_t> bytes(1 << 20, 7);
        ui::NewFileWriter writer(folder, bytes.size(), temporary);
        writer.write(nameAt, bytes);
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    return child;
}

// The running kernel's boot id as the writer's part names carry it.
std::string bootId() {
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string text, digits;
    std::getline(file, text);
    for (const char c : text)
        if (c != '-') digits.push_back(c);
    return digits;
}

// The hidden parts in a folder.
std::set<std::string> partsIn(const std::string& folder) {
    std::set<std::string> parts;
    for (const auto& name : entriesOf(folder))
        if (name.starts_with(".new-")) parts.insert(name);
    return parts;
}

// Whether this folder's file system gives unnamed files.
bool allowsUnnamedFiles(const std::string& folder) {
    return ui::NewFileWriter(folder, 0).isUnnamed();
}

class NewFileWriterTest : public ::testing::Test {
protected:
    QTemporaryDir place;
    const std::string folder = place.path().toStdString() + "/album";
};

TEST_F(NewFileWriterTest, AWriterKilledPartWayLeavesNothingThatStays) {
    fs::create_directories(folder);
    if (allowsUnnamedFiles(folder)) {
        writeKilledPartWay(folder, Temporary::unnamedWhereAllowed);
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{}) << "an unnamed file goes with its writer";
    }
    // Where the file is named while it is written, the next writer removes it.
    const pid_t dead = writeKilledPartWay(folder, Temporary::named);
    const auto left = entriesOf(folder);
    ASSERT_EQ(left.size(), 1u);
    const std::string& part = *left.begin();
    EXPECT_TRUE(part.starts_with(".new-" + bootId() + "-" + std::to_string(dead) + "-") && part.ends_with(".part"))
        << part;
    EXPECT_EQ(fs::file_size(folder + "/" + part), 64u * 1024);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ui::NewFileWriter writer(folder, bytes.size());
    EXPECT_EQ(writer.write(nameAt, bytes).path, folder + "/" + nameAt(1));
    EXPECT_EQ(entriesOf(folder), std::set<std::string>{nameAt(1)});
}

TEST_F(NewFileWriterTest, TheNextWriterRemovesOnlyThePartsOfThisMachinesWritersThatAreGone) {
    fs::create_directories(folder);
    const std::string boot = bootId(), self = std::to_string(::getpid());
    ASSERT_EQ(boot.size(), 32u);
    // Parts nobody holds, made on this running kernel: their writers are gone.
    const std::set<std::string> removed{".new-" + boot + "-" + self + "-900.part", ".new-" + boot + "-1-12.part"};
    const std::string otherBoot(32, 'a');
    const std::set<std::string> kept{
        ".new-" + otherBoot + "-7-0.part",  // another machine's, or another boot's
        ".new-" + self + "-0.part",         // without a boot id
        ".new-" + boot + "-x-0.part",       // not the pattern
        ".new-" + boot + "--3.part",        //
        "new-" + boot + "-7-0.part",        //
        ".new-" + boot + "-7-0.part.png",   //
        "photo.png",                        //
    };
    for (const auto& name : removed) std::ofstream(folder + "/" + name) << "left by a dead writer";
    for (const auto& name : kept) std::ofstream(folder + "/" + name) << "kept";
    // A link of the pattern goes neither itself nor what it points to; nor
    // does a folder of the pattern.
    const std::string outside = place.path().toStdString() + "/outside.png";
    std::ofstream(outside) << "outside";
    const std::string link = ".new-" + boot + "-7-1.part", subfolder = ".new-" + boot + "-7-2.part";
    fs::create_symlink(outside, folder + "/" + link);
    fs::create_directory(folder + "/" + subfolder);

    // A writer of this process that has not named its file yet keeps it.
    ui::NewFileWriter unfinished(folder, 0, Temporary::named);
    const auto partOfUnfinished = partsIn(folder);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ui::NewFileWriter writer(folder, bytes.size());
    EXPECT_EQ(writer.write(nameAt, bytes).error, "");
    std::set<std::string> expected = kept;
    expected.insert({nameAt(1), link, subfolder});
    for (const auto& part : partOfUnfinished)
        if (!removed.contains(part) && !kept.contains(part) && part != link && part != subfolder) expected.insert(part);
    EXPECT_EQ(entriesOf(folder), expected);
    EXPECT_EQ(contentsOf(outside), "outside");
    EXPECT_EQ(unfinished.write(nameAt, bytes).path, folder + "/" + nameAt(2));
}

TEST_F(NewFileWriterTest, WritersInOtherPidNamespacesKeepTheirPartsWhileTheyRunAndLoseThemOnceKilled) {
    using qmtest::WriterElsewhere;
    fs::create_directories(folder);
    const std::vector<std::uint8_t> small{1, 2, 3};
    for (const auto place : {WriterElsewhere::Namespace::same, WriterElsewhere::Namespace::own}) {
        SCOPED_TRACE(place == WriterElsewhere::Namespace::own ? "a pid namespace of its own" : "this pid namespace");
        fs::remove_all(folder);
        fs::create_directories(folder);

        // This process writes a large file while the other saves a small one.
        {
            ui::NewFileWriter large(folder, 0, Temporary::named);
            WriterElsewhere other(place, false, [&] {
                ui::NewFileWriter writer(folder, small.size(), Temporary::named);
                return writer.write([](int n) { return "other-" + std::to_string(n) + ".png"; }, small).error.empty()
                           ? 0
                           : 1;
            });
            if (!other.started()) GTEST_SKIP() << "this process may not make a pid namespace";
            EXPECT_EQ(other.wait(), 0);
            EXPECT_EQ(large.write(nameAt, std::vector<std::uint8_t>(1 << 20, 5)).error, "")
                << "the other writer's clean-up left this writer's part";
        }
        EXPECT_EQ(entriesOf(folder), (std::set<std::string>{nameAt(1), "other-1.png"}));

        // The other writer is stopped part way: its part stays while it runs
        // and goes with the next write once it is killed.
        WriterElsewhere other(place, true, [&] {
            ui::NewFileWriter writer(folder, 0, Temporary::named);
            return writer.write(nameAt, std::vector<std::uint8_t>(1 << 20, 7)).error.empty() ? 0 : 1;
        });
        ASSERT_TRUE(other.started());
        const auto part = partsIn(folder);
        ASSERT_EQ(part.size(), 1u);
        EXPECT_EQ(fs::file_size(folder + "/" + *part.begin()), 64u * 1024);
        EXPECT_EQ(ui::NewFileWriter(folder, small.size(), Temporary::named).write(nameAt, small).error, "");
        EXPECT_EQ(partsIn(folder), part) << "a running writer's part is kept";
        EXPECT_EQ(other.kill(), 128 + SIGKILL);
        EXPECT_EQ(ui::NewFileWriter(folder, small.size(), Temporary::named).write(nameAt, small).error, "");
        EXPECT_EQ(partsIn(folder), std::set<std::string>{}) << "a killed writer's part is removed";
    }
}

TEST_F(NewFileWriterTest, EitherWayTheWholeFileTakesTheFirstFreeNameAndAFileCutShortLeavesNothing) {
    for (const Temporary temporary : {Temporary::unnamedWhereAllowed, Temporary::named}) {
        SCOPED_TRACE(temporary == Temporary::named ? "named" : "unnamed where allowed");
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder + "/" + nameAt(1)) << "someone else's";
        const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
        {
            ui::NewFileWriter writer(folder, bytes.size(), temporary);
            ASSERT_FALSE(writer.refusal());
            EXPECT_EQ(writer.isUnnamed(), temporary != Temporary::named && allowsUnnamedFiles(folder));
            EXPECT_EQ(writer.write(nameAt, bytes).path, folder + "/" + nameAt(2));
        }
        EXPECT_EQ(entriesOf(folder), (std::set<std::string>{nameAt(1), nameAt(2)}));
        EXPECT_EQ(contentsOf(folder + "/" + nameAt(1)), "someone else's");
        EXPECT_EQ(contentsOf(folder + "/" + nameAt(2)), "new");

        // A file size limit stands in for a disk that fills while the file
        // is written.
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 100;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        ui::NewFileWriter::Outcome outcome;
        {
            ui::NewFileWriter writer(folder, 1000, temporary);
            outcome = writer.write(nameAt, std::vector<std::uint8_t>(1000, 1));
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(outcome.errorNumber, EFBIG);
        EXPECT_FALSE(outcome.inFolder);
        EXPECT_EQ(entriesOf(folder), (std::set<std::string>{nameAt(1), nameAt(2)}));
    }
}

TEST_F(NewFileWriterTest, AFolderThatCannotTakeTheFileIsToldBeforeAnyByteAndKeepsNothing) {
    const std::vector<std::uint8_t> bytes(1000, 1);
    for (const Temporary temporary : {Temporary::unnamedWhereAllowed, Temporary::named}) {
        SCOPED_TRACE(temporary == Temporary::named ? "named" : "unnamed where allowed");
        fs::remove_all(folder);
        {
            // The disk has a byte less room than the file may take.
            ui::NewFileWriter::FreeSpaceForTesting room(bytes.size() - 1);
            ui::NewFileWriter writer(folder, bytes.size(), temporary);
            ASSERT_TRUE(writer.refusal());
            EXPECT_EQ(writer.refusal()->errorNumber, ENOSPC);
            EXPECT_TRUE(writer.refusal()->inFolder);
            EXPECT_EQ(writer.write(nameAt, bytes).errorNumber, ENOSPC) << "the refusal stands";
        }
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{}) << "the folder is made; nothing is left in it";
        {
            ui::NewFileWriter::FreeSpaceForTesting room(bytes.size());
            ui::NewFileWriter writer(folder, bytes.size(), temporary);
            EXPECT_FALSE(writer.refusal()) << "room for exactly the least size is enough";
        }
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{}) << "a writer that wrote nothing leaves nothing";
        {
            // Room for the least size the file can take but not for its bytes.
            ui::NewFileWriter::FreeSpaceForTesting room(bytes.size() - 1);
            ui::NewFileWriter writer(folder, 10, temporary);
            ASSERT_FALSE(writer.refusal());
            EXPECT_EQ(writer.room(), bytes.size() - 1);
            const auto outcome = writer.write(nameAt, bytes);
            EXPECT_EQ(outcome.errorNumber, ENOSPC);
            EXPECT_TRUE(outcome.inFolder);
            EXPECT_EQ(outcome.error, "The disk of " + folder + " has 999 bytes free, fewer than the file may take (1000): " +
                                         std::strerror(ENOSPC) + ".");
        }
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{}) << "bytes without room are not begun";
        {
            ui::NewFileWriter::FreeSpaceForTesting room(bytes.size());
            EXPECT_EQ(ui::NewFileWriter(folder, 10, temporary).write(nameAt, bytes).path, folder + "/" + nameAt(1));
        }
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{nameAt(1)});
        fs::remove_all(folder);
    }

    // The folder's place is taken by a file, and there is no folder at all.
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    ui::NewFileWriter blocked(folder, bytes.size());
    ASSERT_TRUE(blocked.refusal());
    EXPECT_TRUE(blocked.refusal()->inFolder);
    EXPECT_NE(blocked.refusal()->errorNumber, 0);
    EXPECT_EQ(contentsOf(folder), "not a folder");
    ui::NewFileWriter nowhere("", bytes.size());
    ASSERT_TRUE(nowhere.refusal());
    EXPECT_EQ(nowhere.refusal()->errorNumber, 0);
}

}  // namespace
