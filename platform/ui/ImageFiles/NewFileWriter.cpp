#include "platform/ui/ImageFiles/NewFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace ui {
namespace {

// Names far past any a folder holds: a folder that takes none of them is
// broken, not full.
constexpr int maxNames = 100000;

constexpr std::string_view hiddenPrefix = ".new-";
constexpr std::string_view hiddenSuffix = ".part";

// The room the tests say a disk has; negative: none said.
std::atomic<std::int64_t> freeSpaceForTesting{-1};

std::string describe(int error) { return std::error_code(error, std::generic_category()).message(); }

NewFileWriter::Outcome failure(const std::string& what, int error, bool inFolder) {
    return {{}, what + ": " + describe(error) + ".", error, inFolder};
}

template <typename Number>
bool parseWhole(std::string_view text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The process that named a hidden file ".new-<process id>-<n>.part"; 0 for
// any other name.
pid_t writerOf(std::string_view name) {
    if (!name.starts_with(hiddenPrefix) || !name.ends_with(hiddenSuffix)) return 0;
    name = name.substr(hiddenPrefix.size(), name.size() - hiddenPrefix.size() - hiddenSuffix.size());
    const auto dash = name.find('-');
    pid_t writer = 0;
    unsigned long counter = 0;
    if (dash == std::string_view::npos || !parseWhole(name.substr(0, dash), writer) ||
        !parseWhole(name.substr(dash + 1), counter) || writer <= 0)
        return 0;
    return writer;
}

// Removes the hidden files of writers that no longer run: only files, never
// what a link points to, and never a file of a process that still runs
// (ours included: it may be writing it now).
void removeWhatDeadWritersLeft(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    std::vector<std::string> left;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer == 0 || writer == self) continue;
        // ESRCH: no such process. EPERM would mean it runs under another user.
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        left.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const auto& name : left) {
        struct stat status {};
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(folder, name.c_str(), 0);
    }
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

// A new hidden file in the folder; its name is stored in `name`.
int openNamed(int folder, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < maxNames; ++attempt) {
        name = std::string(hiddenPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
               std::string(hiddenSuffix);
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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

NewFileWriter::NewFileWriter(const std::string& folder, std::uint64_t sizeBound, Temporary temporary)
    : folder_(folder) {
    open(sizeBound, temporary);
}

void NewFileWriter::open(std::uint64_t sizeBound, Temporary temporary) {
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
    removeWhatDeadWritersLeft(directory_);

    if (temporary == Temporary::unnamedWhereAllowed) {
        file_ = openUnnamed(directory_);
        unnamed_ = file_ >= 0;
        if (file_ < 0 && errno != EOPNOTSUPP) {
            refusal_ = failure("A file cannot be made in " + folder_, errno, true);
            return;
        }
    }
    if (file_ < 0) file_ = openNamed(directory_, temporaryName_);
    if (file_ < 0) {
        temporaryName_.clear();
        refusal_ = failure("A file cannot be made in " + folder_, errno, true);
        return;
    }
    if (const auto room = roomFor(file_); room && *room < sizeBound) {
        refusal_ = failure("The disk of " + folder_ + " has " + std::to_string(*room) +
                               " bytes free, fewer than the file may take (" + std::to_string(sizeBound) +
                               ")",
                           ENOSPC, true);
    }
}

NewFileWriter::~NewFileWriter() {
    if (file_ >= 0) ::close(file_);
    if (!temporaryName_.empty()) ::unlinkat(directory_, temporaryName_.c_str(), 0);
    if (directory_ >= 0) ::close(directory_);
}

NewFileWriter::Outcome NewFileWriter::fail(const std::string& what, int error) {
    if (file_ >= 0) ::close(file_);
    file_ = -1;
    if (!temporaryName_.empty()) ::unlinkat(directory_, temporaryName_.c_str(), 0);
    temporaryName_.clear();
    return failure(what, error, false);
}

NewFileWriter::Outcome NewFileWriter::write(const std::function<std::string(int)>& nameAt,
                                            std::span<const std::uint8_t> bytes) {
    if (refusal_) return *refusal_;
    if (file_ < 0) return failure("The file was written already", EBADF, false);
    if (int error = writeAll(file_, bytes)) return fail("The file cannot be written", error);
    if (::fsync(file_) != 0) return fail("The file cannot be written", errno);
    // A hidden file is closed before it is named, so that a failure to close
    // (its bytes lost) leaves no named file.
    if (!unnamed_) {
        const int closed = ::close(file_);
        file_ = -1;
        if (closed != 0) return fail("The file cannot be written", errno);
    }

    for (int n = 1; n <= maxNames; ++n) {
        const std::string name = nameAt(n);
        const int error = unnamed_ ? linkUnnamed(file_, directory_, name)
                                   : renameWithoutReplacing(directory_, temporaryName_, name);
        if (error == EEXIST) continue;
        if (error) return fail("The file cannot be named " + name, error);
        temporaryName_.clear();
        if (file_ >= 0) ::close(file_);
        file_ = -1;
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
