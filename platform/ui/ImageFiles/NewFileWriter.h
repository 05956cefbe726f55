#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/ui/ImageFiles/PartFile.h"

namespace ui {

// Writes one new file into a folder, never replacing a file and never
// leaving anything behind but the whole file under its name.
//
// Made first, before the bytes exist: it makes the folder when missing,
// removes what writers that died there left, and opens the file to be, so
// that a folder that cannot be written, or a disk with less room than the
// fewest bytes the file can take, is told at once (refusal()). write() tells
// a disk with less room than the bytes the same way, before writing any;
// otherwise it writes them in full, flushes them to the disk, and only then
// names the file, by a link or rename that fails rather than replace a file;
// a name taken meanwhile moves on to the next.
//
// While it is written the file has no name where the file system allows it
// (O_TMPFILE): whatever happens to the process, nothing is left. Elsewhere it
// is a hidden part (PartFile, ".new-<boot id>-<process id>-<n>.part"):
// removed on any failure and when the writer goes before naming it, and,
// when the process died, by the next writer into the folder on the same
// running kernel, once the dead writer's lock on it is gone.
class NewFileWriter {
public:
    struct Outcome {
        // The written file's path, or empty with `error` set.
        std::string path;
        std::string error;
        // The system's number for the failure (an errno value); 0 when
        // there was no folder to write into.
        int errorNumber = 0;
        // Whether the folder failed (it could not be made, opened or given
        // a new file, or has no room) rather than the file (its bytes or its
        // name).
        bool inFolder = false;
    };

    // How the file is kept while it is written.
    enum class Temporary {
        // Unnamed where the file system allows it, else hidden and named.
        unnamedWhereAllowed,
        // Always hidden and named.
        named,
    };

    // `leastSize`: the fewest bytes the file can take.
    NewFileWriter(const std::string& folder, std::uint64_t leastSize,
                  Temporary temporary = Temporary::unnamedWhereAllowed);
    // A file that write() did not name goes with the writer.
    ~NewFileWriter();
    NewFileWriter(const NewFileWriter&) = delete;
    NewFileWriter& operator=(const NewFileWriter&) = delete;

    // Why the file cannot be written, told before any byte: the folder
    // cannot be made or written, or its disk has less room than the least
    // size.
    const std::optional<Outcome>& refusal() const { return refusal_; }
    // Whether the file being written has no name.
    bool isUnnamed() const { return unnamedFile_ >= 0; }
    // The bytes the folder's disk has room for now; none when it cannot be
    // told or the file is gone.
    std::optional<std::uint64_t> room() const;
    // The refusal that a file of `size` bytes meets now: none when the disk
    // has room for it (or its room cannot be told).
    std::optional<Outcome> refusalOf(std::uint64_t size) const;

    // Writes the bytes and names the file `nameAt(n)` for the first n,
    // counting from 1, whose name is free. Once only; after a refusal it
    // gives the refusal.
    Outcome write(const std::function<std::string(int)>& nameAt, std::span<const std::uint8_t> bytes);

    // Makes every writer made while it lives see `bytes` as the room left
    // on its folder's disk.
    class FreeSpaceForTesting {
    public:
        explicit FreeSpaceForTesting(std::uint64_t bytes);
        ~FreeSpaceForTesting();
        FreeSpaceForTesting(const FreeSpaceForTesting&) = delete;
        FreeSpaceForTesting& operator=(const FreeSpaceForTesting&) = delete;
    };

private:
    void open(std::uint64_t leastSize, Temporary temporary);
    // Closes the file, and removes it unless it was named.
    void letGoOfFile();
    // The descriptor the bytes go to: the unnamed file's or the part's; -1
    // once written or let go of.
    int openFile() const;
    Outcome fail(const std::string& what, int error);

    std::string folder_;
    int directory_ = -1;
    // The file being written: unnamed, or else a hidden part.
    int unnamedFile_ = -1;
    std::optional<PartFile> part_;
    std::optional<Outcome> refusal_;
};

}  // namespace ui
