#include "platform/ui/Photos/ThumbnailFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "platform/ui/ImageFiles/PartFile.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// Each missing folder of `folder` made, readable by the owner only.
bool makeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    fs::path built;
    for (const fs::path& part : fs::path(folder)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// An entry's temporary: ".<entry>.<boot id>-<process id>-<n>" (PartFile).
constexpr PartNaming temporaryNaming{".", ""};

// Whether this is the process's first write into the folder at `path`: the
// lanes write in parallel, and one of them is first.
bool firstWriteInto(const std::string& path) {
    static std::mutex guard;
    static std::unordered_set<std::string> written;
    const std::lock_guard lock(guard);
    return written.insert(path).second;
}

bool isOwn(const struct stat& info) { return info.st_uid == ::geteuid(); }

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

ThumbnailFolder ThumbnailFolder::open(const std::string& cache, const char* name, bool make) {
    if (cache.empty() || (make && !makeFolders(cache))) return {};
    // The cache's own folder is reached as the user placed it (their cache
    // may lie elsewhere through a link); below it nothing is followed.
    const int root = ::open(cache.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (root < 0) return {};
    if (make) ::mkdirat(root, name, 0700);  // an existing one is judged below
    const int descriptor = ::openat(root, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::close(root);
    ThumbnailFolder folder(descriptor, cache + "/" + name);
    struct stat info {};
    if (!folder.isOpen() || ::fstat(descriptor, &info) != 0 || !S_ISDIR(info.st_mode) || !isOwn(info)) return {};
    return folder;
}

ThumbnailFolder::ThumbnailFolder(ThumbnailFolder&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

ThumbnailFolder& ThumbnailFolder::operator=(ThumbnailFolder&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

ThumbnailFolder::~ThumbnailFolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<std::vector<std::uint8_t>> ThumbnailFolder::read(const std::string& name, std::uint64_t budget) const {
    if (!isOpen()) return std::nullopt;
    const int fd = ::openat(descriptor_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::vector<std::uint8_t>> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && isOwn(info) && info.st_size >= 0 &&
        static_cast<std::uint64_t>(info.st_size) <= budget) {
        // One byte more than it holds: a file that grew meanwhile is not taken.
        std::vector<std::uint8_t> read(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t filled = 0;
        for (;;) {
            const ssize_t got = ::read(fd, read.data() + filled, read.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += static_cast<std::size_t>(got);
            if (filled == read.size()) break;
        }
        if (filled == read.size() - 1) {
            read.pop_back();
            bytes = std::move(read);
        }
    }
    ::close(fd);
    return bytes;
}

bool ThumbnailFolder::write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    if (!isOpen()) return false;
    // What writers killed here left goes with the process's first write into
    // the folder, not with every one: the folder may hold tens of thousands
    // of entries to read. A live writer's part stays.
    if (firstWriteInto(path_)) removeLeftParts(descriptor_, temporaryNaming);
    auto part = PartFile::make(descriptor_, temporaryNaming, name + ".", 0600);
    if (!part || !writeAll(part->file(), bytes) || part->closeFile() != 0 ||
        ::renameat(descriptor_, part->name().c_str(), descriptor_, name.c_str()) != 0)
        return false;
    part->renamed();
    return true;
}

}  // namespace ui
