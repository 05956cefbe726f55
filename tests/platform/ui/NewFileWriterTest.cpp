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
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ImageFiles/NewFileWriter.h"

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
    EXPECT_TRUE(part.starts_with(".new-" + std::to_string(dead) + "-") && part.ends_with(".part")) << part;
    EXPECT_EQ(fs::file_size(folder + "/" + part), 64u * 1024);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ui::NewFileWriter writer(folder, bytes.size());
    EXPECT_EQ(writer.write(nameAt, bytes).path, folder + "/" + nameAt(1));
    EXPECT_EQ(entriesOf(folder), std::set<std::string>{nameAt(1)});
}

TEST_F(NewFileWriterTest, TheNextWriterRemovesOnlyTheFilesOfWritersThatNoLongerRun) {
    fs::create_directories(folder);
    // A process that ran and ended: its id names no process now.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended), self = std::to_string(::getpid());

    const std::set<std::string> removed{".new-" + dead + "-0.part", ".new-" + dead + "-12.part"};
    const std::set<std::string> kept{
        ".new-" + self + "-0.part",       // ours: it may be being written
        ".new-1-0.part",                  // the first process always runs
        ".new-" + dead + "-x.part",       // not the pattern
        ".new--3.part",                   //
        "new-" + dead + "-0.part",        //
        ".new-" + dead + "-0.part.png",   //
        ".new-" + dead + "-1-2.part",     //
        "photo.png",                      //
    };
    for (const auto& name : removed) std::ofstream(folder + "/" + name) << "left by a dead writer";
    for (const auto& name : kept) std::ofstream(folder + "/" + name) << "kept";
    // A link of the pattern goes neither itself nor what it points to; nor
    // does a folder of the pattern.
    const std::string outside = place.path().toStdString() + "/outside.png";
    std::ofstream(outside) << "outside";
    fs::create_symlink(outside, folder + "/.new-" + dead + "-7.part");
    fs::create_directory(folder + "/.new-" + dead + "-8.part");

    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ui::NewFileWriter writer(folder, bytes.size());
    EXPECT_EQ(writer.write(nameAt, bytes).error, "");
    std::set<std::string> expected = kept;
    expected.insert({nameAt(1), ".new-" + dead + "-7.part", ".new-" + dead + "-8.part"});
    EXPECT_EQ(entriesOf(folder), expected);
    EXPECT_EQ(contentsOf(outside), "outside");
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
            EXPECT_FALSE(writer.refusal()) << "room for exactly the bound is enough";
        }
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{}) << "a writer that wrote nothing leaves nothing";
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
