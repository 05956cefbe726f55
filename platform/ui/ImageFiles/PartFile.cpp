#include "platform/ui/ImageFiles/PartFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <vector>

namespace ui {
namespace {

// Names far past any a folder holds: a folder that takes none of them is
// broken, not full.
constexpr int maxAttempts = 100000;

// The running kernel's boot id as 32 hex digits; empty when it cannot be
// read (then no part is ever taken for this kernel's).
const std::string& bootId() {
    static const std::string id = [] {
        std::ifstream file("/proc/sys/kernel/random/boot_id");
        std::string text, digits;
        std::getline(file, text);
        for (const char c : text)
            if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(static_cast<char>(std::tolower(c)));
        return digits.size() == 32 ? digits : std::string();
    }();
    return id;
}

// Locks the whole file for writing through its open file description; 0 or
// the error (EAGAIN or EACCES: another description holds a lock on it).
int lockWhole(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0 ? 0 : errno;
}

bool isLockedByAnother(int error) { return error == EAGAIN || error == EACCES; }

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `name` is a part of `naming` made on this running kernel.
bool isPartOfThisBoot(std::string_view name, const PartNaming& naming) {
    const std::string& boot = bootId();
    if (boot.empty() || !name.starts_with(naming.prefix) || !name.ends_with(naming.suffix)) return false;
    name = name.substr(naming.prefix.size(), name.size() - naming.prefix.size() - naming.suffix.size());
    const auto lastDash = name.rfind('-');
    if (lastDash == std::string_view::npos || !allDigits(name.substr(lastDash + 1))) return false;
    name = name.substr(0, lastDash);
    const auto pidDash = name.rfind('-');
    if (pidDash == std::string_view::npos || !allDigits(name.substr(pidDash + 1))) return false;
    return name.substr(0, pidDash).ends_with(boot);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the part `name` if it is a regular file that no one holds locked.
// The name is removed while this process holds the lock, and only if it
// still names the locked file: nothing else renames or removes a locked
// part, so no other file can take its place meanwhile.
void removeIfLeft(int folder, const std::string& name) {
    struct stat listed {}, opened {}, now {};
    if (::fstatat(folder, name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode)) return;
    // Write access is what a write lock asks for; nothing is written.
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fstat(fd, &opened) == 0 && sameFile(listed, opened) && lockWhole(fd) == 0 &&
        ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, now))
        ::unlinkat(folder, name.c_str(), 0);
    ::close(fd);
}

}  // namespace

std::optional<PartFile> PartFile::make(int folder, const PartNaming& naming, std::string_view label, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = std::string(naming.prefix) + std::string(label) + bootId() + "-" +
                             std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        std::string name = stem + std::to_string(counter++) + std::string(naming.suffix);
        const int lock = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (lock < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        // Between its making and its locking, a clean-up may have locked the
        // part (it then removes it) or removed it already: another name.
        // Where the file system has no locks the part stays unlocked, and no
        // clean-up can lock it either.
        struct stat made {};
        if (isLockedByAnother(lockWhole(lock)) || ::fstat(lock, &made) != 0 || made.st_nlink == 0) {
            ::close(lock);
            continue;
        }
        // A second descriptor of the same description: closing it flushes
        // and reports as closing the file does, while the lock stays.
        const int file = ::fcntl(lock, F_DUPFD_CLOEXEC, 0);
        if (file < 0) {
            const int error = errno;
            ::unlinkat(folder, name.c_str(), 0);
            ::close(lock);
            errno = error;
            return std::nullopt;
        }
        return PartFile(folder, std::move(name), lock, file);
    }
    errno = EEXIST;
    return std::nullopt;
}

PartFile::PartFile(PartFile&& other) noexcept
    : folder_(other.folder_),
      name_(std::move(other.name_)),
      lock_(std::exchange(other.lock_, -1)),
      file_(std::exchange(other.file_, -1)) {
    other.name_.clear();
}

PartFile& PartFile::operator=(PartFile&& other) noexcept {
    if (this != &other) {
        letGo();
        folder_ = other.folder_;
        name_ = std::move(other.name_);
        other.name_.clear();
        lock_ = std::exchange(other.lock_, -1);
        file_ = std::exchange(other.file_, -1);
    }
    return *this;
}

PartFile::~PartFile() { letGo(); }

void PartFile::letGo() {
    if (file_ >= 0) ::close(file_);
    // Removed while still locked, so that no clean-up takes a file of the
    // same name made meanwhile.
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    if (lock_ >= 0) ::close(lock_);
    file_ = lock_ = -1;
    name_.clear();
}

int PartFile::closeFile() {
    if (file_ < 0) return 0;
    const int closed = ::close(std::exchange(file_, -1));
    return closed == 0 ? 0 : errno;
}

void removeLeftParts(int folder, const PartNaming& naming) {
    if (bootId().empty()) return;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    std::vector<std::string> parts;
    while (const dirent* entry = ::readdir(entries))
        if (isPartOfThisBoot(entry->d_name, naming)) parts.emplace_back(entry->d_name);
    ::closedir(entries);
    for (const auto& name : parts) removeIfLeft(folder, name);
}

}  // namespace ui
