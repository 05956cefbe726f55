#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// One size folder of the thumbnail cache, reached so that nothing is read or
// written through a link or waited on: the folder is opened relative to the
// cache's folder without following a link at its name and kept only when it
// is a real folder of this user; its entries are opened relative to it the
// same way and without waiting (a pipe or device put in an entry's place
// never blocks), and what was opened is judged by its descriptor.
class ThumbnailFolder {
public:
    // The size folder `name` of the cache folder `cache`, made (with any
    // missing folder above it, each 0700) when missing and `make` is set.
    // Not open when it is missing, a link, not a folder, or another user's.
    static ThumbnailFolder open(const std::string& cache, const char* name, bool make);

    ThumbnailFolder() = default;
    ThumbnailFolder(ThumbnailFolder&& other) noexcept;
    ThumbnailFolder& operator=(ThumbnailFolder&& other) noexcept;
    ~ThumbnailFolder();

    bool isOpen() const { return descriptor_ >= 0; }

    // The bytes of entry `name`, or nothing when it is missing, a link, not
    // a regular file, another user's or larger than `budget` (not read).
    std::optional<std::vector<std::uint8_t>> read(const std::string& name, std::uint64_t budget) const;
    // Writes `bytes` as entry `name`, replacing what is there only once the
    // new file is whole: as a hidden part (PartFile, made 0600) first, then
    // renamed. A link in its place is replaced, never followed. The parts
    // that writers killed in this folder left are removed first, by the
    // process's first write into the folder.
    bool write(const std::string& name, std::span<const std::uint8_t> bytes) const;

private:
    ThumbnailFolder(int descriptor, std::string path) : descriptor_(descriptor), path_(std::move(path)) {}
    int descriptor_ = -1;
    // As it was opened: the cache's folder and the size folder's name.
    std::string path_;
};

}  // namespace ui
