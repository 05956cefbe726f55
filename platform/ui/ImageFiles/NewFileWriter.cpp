#include "platform/ui/ImageFiles/NewFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ui {
namespace {

// Names far past any a folder holds: a folder that takes none of them is
// broken, not full.
constexpr int maxNames = 100000;

std::string describe(int error) { return std::error_code(error, std::generic_category()).message(); }

NewFileWriter::Outcome failure(const std::string& what, int error, bool inFolder) {
    return {{}, what + ": " + describe(error) + ".", error, inFolder};
}

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; the error of close, or 0.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Makes a new hidden file in the folder; its name is stored in `name`.
int createTemporary(int folder, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < maxNames; ++attempt) {
        name = ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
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

// Gives the file `from` the name `to` unless a file has it: 0, EEXIST when
// taken, or another error. Where the file system cannot rename without
// replacing, a hard link does the same (it never replaces either).
int nameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return errno;
    ::unlinkat(folder, from.c_str(), 0);
    return 0;
}

}  // namespace

NewFileWriter::Outcome NewFileWriter::write(const std::string& folder,
                                            const std::function<std::string(int)>& nameAt,
                                            std::span<const std::uint8_t> bytes) {
    if (folder.empty()) return {{}, "There is no folder to write into.", 0, true};
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return failure("The folder " + folder + " cannot be opened", made ? made.value() : errno, true);

    std::string temporary;
    Descriptor file(createTemporary(directory.get(), temporary));
    if (file.get() < 0) return failure("A file cannot be made in " + folder, errno, true);
    auto fail = [&](const std::string& what, int error) {
        ::unlinkat(directory.get(), temporary.c_str(), 0);
        return failure(what, error, false);
    };
    if (int error = writeAll(file.get(), bytes)) return fail("The file cannot be written", error);
    if (::fsync(file.get()) != 0) return fail("The file cannot be written", errno);
    if (int error = file.close()) return fail("The file cannot be written", error);

    for (int n = 1; n <= maxNames; ++n) {
        const std::string name = nameAt(n);
        const int error = nameWithoutReplacing(directory.get(), temporary, name);
        if (error == EEXIST) continue;
        if (error) return fail("The file cannot be named " + name, error);
        // The new name itself is kept only once the folder is flushed too.
        ::fsync(directory.get());
        return {folder + "/" + name, {}};
    }
    return fail("The file cannot be named", EEXIST);
}

}  // namespace ui
