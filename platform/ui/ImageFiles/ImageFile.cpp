#include "platform/ui/ImageFiles/ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ui {
namespace {

std::string cannotOpen(const std::string& why) { return "The file cannot be opened: " + why + "."; }

// Why a file of this mode is not read, or nothing for a regular file.
std::string notRegular(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return cannotOpen("it is a folder");
    return cannotOpen("it is not a regular file (a pipe, socket or device)");
}

}  // namespace

std::variant<ImageFile, std::string> ImageFile::open(const std::string& path) {
    // What the path names is looked at first, so a device or a pipe is not
    // even opened (opening some devices does something).
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return cannotOpen(std::strerror(errno));
    if (auto refusal = notRegular(named.st_mode); !refusal.empty()) return refusal;
    // The path may have changed since: open without waiting for a writer or
    // a device, and judge what was opened by its descriptor.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return cannotOpen(std::strerror(errno));
    ImageFile file(descriptor, 0);
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) return cannotOpen(std::strerror(errno));
    if (auto refusal = notRegular(opened.st_mode); !refusal.empty()) return refusal;
    file.size_ = static_cast<std::uint64_t>(opened.st_size);
    return file;
}

ImageFile::ImageFile(ImageFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

ImageFile& ImageFile::operator=(ImageFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        size_ = other.size_;
    }
    return *this;
}

ImageFile::~ImageFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::size_t ImageFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t n = ::pread(descriptor_, into.data() + done, into.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace ui
