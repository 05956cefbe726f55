#include "platform/ui/ImageFiles/NewFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace ui {
namespace {

// Names far past any a folder holds: a folder that takes none of them is
// broken, not full.
constexpr int maxNames = 100000;

// Hidden files: ".new-<boot id>-<process id>-<n>.part" (PartFile).
constexpr PartNaming hiddenNaming{".new-", ".part"};

// The room the tests say a disk has; negative: none said.
std::atomic<std::int64_t> freeSpaceForTesting{-1};

std::string describe(int error) { return std::error_code(error, std::generic_category()).message(); }

NewFileWriter::Outcome failure(const std::string& what, int error, bool inFolder) {
    return {{}, what + ": " + describe(error) + ".", error, inFolder};
}

// The path through which an open file can be given a name.
std::string procPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A new file without a name in the folder, that can be given one through
// its /proc path; -1 with errno set otherwise. EOPNOTSUPP says that the
// file system (or /proc) does not allow it, any other error that the folder
// cannot take a file.
int openUnnamed(int folder) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // EISDIR: a kernel without O_TMPFILE; EINVAL or EOPNOTSUPP: a file
        // system without it.
        if (errno == EISDIR || errno == EINVAL || errno == EOPNOTSUPP) errno = EOPNOTSUPP;
        return -1;
    }
    // The name is given through /proc; without it the file could be written
    // but never named.
    struct stat opened {}, reached {};
    if (::fstat(fd, &opened) != 0 || ::stat(procPathOf(fd).c_str(), &reached) != 0 ||
        opened.st_dev != reached.st_dev || opened.st_ino != reached.st_ino) {
        ::close(fd);
        errno = EOPNOTSUPP;
        return -1;
    }
    return fd;
}

// The bytes the file's disk has room for; none when it cannot be told.
std::optional<std::uint64_t> roomFor(int fd) {
    const std::int64_t said = freeSpaceForTesting.load();
    if (said >= 0) return static_cast<std::uint64_t>(said);
    struct statvfs disk {};
    if (::fstatvfs(fd, &disk) != 0) return std::nullopt;
    // The blocks kept for the administrator are there for root only.
    const std::uint64_t blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return blocks * disk.f_frsize;
}

// 0, or the error of writing all the bytes.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

// Gives the hidden file `from` the name `to` unless a file has it: 0, EEXIST
// when taken, or another error. Where the file system cannot rename without
// replacing, a hard link does the same (it never replaces either).
int renameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

// Gives the unnamed file its first name, `to`, unless a file has it: 0,
// EEXIST when taken, or another error.
int linkUnnamed(int fd, int folder, const std::string& to) {
    return ::linkat(AT_FDCWD, procPathOf(fd).c_str(), folder, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

}  // namespace

NewFileWriter::NewFileWriter(const std::string& folder, std::uint64_t leastSize, Temporary temporary)
    : folder_(folder) {
    open(leastSize, temporary);
}

void NewFileWriter::open(std::uint64_t leastSize, Temporary temporary) {
    if (folder_.empty()) {
        refusal_ = Outcome{{}, "There is no folder to write into.", 0, true};
        return;
    }
    std::error_code made;
    std::filesystem::create_directories(folder_, made);
    directory_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_ < 0) {
        refusal_ = failure("The folder " + folder_ + " cannot be opened", made ? made.value() : errno, true);
        return;
    }
    removeLeftParts(directory_, hiddenNaming);

    if (temporary == Temporary::unnamedWhereAllowed) {
        unnamedFile_ = openUnnamed(directory_);
        if (unnamedFile_ < 0 && errno != EOPNOTSUPP) {
            refusal_ = failure("A file cannot be made in " + folder_, errno, true);
            return;
        }
    }
    if (unnamedFile_ < 0) {
        part_ = PartFile::make(directory_, hiddenNaming, "", 0666);
        if (!part_) {
            refusal_ = failure("A file cannot be made in " + folder_, errno, true);
            return;
        }
    }
    refusal_ = refusalOf(leastSize);
}

NewFileWriter::~NewFileWriter() {
    letGoOfFile();
    if (directory_ >= 0) ::close(directory_);
}

int NewFileWriter::openFile() const { return unnamedFile_ >= 0 ? unnamedFile_ : part_ ? part_->file() : -1; }

std::optional<std::uint64_t> NewFileWriter::room() const {
    const int fd = openFile();
    return fd >= 0 ? roomFor(fd) : std::nullopt;
}

std::optional<NewFileWriter::Outcome> NewFileWriter::refusalOf(std::uint64_t size) const {
    const auto free = room();
    if (!free || *free >= size) return std::nullopt;
    return failure("The disk of " + folder_ + " has " + std::to_string(*free) +
                       " bytes free, fewer than the file may take (" + std::to_string(size) + ")",
                   ENOSPC, true);
}

void NewFileWriter::letGoOfFile() {
    if (unnamedFile_ >= 0) ::close(unnamedFile_);
    unnamedFile_ = -1;
    part_.reset();
}

NewFileWriter::Outcome NewFileWriter::fail(const std::string& what, int error) {
    letGoOfFile();
    return failure(what, error, false);
}

NewFileWriter::Outcome NewFileWriter::write(const std::function<std::string(int)>& nameAt,
                                            std::span<const std::uint8_t> bytes) {
    if (refusal_) return *refusal_;
    const int file = openFile();
    if (file < 0) return failure("The file was written already", EBADF, false);
    // Bytes the disk has no room for are not begun.
    if (auto tooLarge = refusalOf(bytes.size())) {
        letGoOfFile();
        return *tooLarge;
    }
    if (int error = writeAll(file, bytes)) return fail("The file cannot be written", error);
    if (::fsync(file) != 0) return fail("The file cannot be written", errno);
    // A hidden file is closed before it is named, so that a failure to close
    // (its bytes lost) leaves no named file; it stays locked until named.
    if (part_) {
        if (int error = part_->closeFile()) return fail("The file cannot be written", error);
    }

    for (int n = 1; n <= maxNames; ++n) {
        const std::string name = nameAt(n);
        const int error = part_ ? renameWithoutReplacing(directory_, part_->name(), name)
                                : linkUnnamed(unnamedFile_, directory_, name);
        if (error == EEXIST) continue;
        if (error) return fail("The file cannot be named " + name, error);
        if (part_) part_->renamed();
        letGoOfFile();
        // The new name itself is kept only once the folder is flushed too.
        ::fsync(directory_);
        return {folder_ + "/" + name, {}};
    }
    return fail("The file cannot be named", EEXIST);
}

NewFileWriter::FreeSpaceForTesting::FreeSpaceForTesting(std::uint64_t bytes) {
    freeSpaceForTesting.store(static_cast<std::int64_t>(bytes));
}

NewFileWriter::FreeSpaceForTesting::~FreeSpaceForTesting() { freeSpaceForTesting.store(-1); }

}  // namespace ui
