#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

// How a folder's part files are named:
// "<prefix><label><boot id>-<process id>-<n><suffix>". The boot id (the
// kernel's, the same in every pid namespace of this boot, different on any
// other machine) says on which running kernel the writer ran.
struct PartNaming {
    std::string_view prefix;
    std::string_view suffix;
};

// A hidden file a writer fills before giving it its own name by a rename.
//
// It is locked (an open file description lock, which every process on this
// kernel sees, whatever pid namespace it runs in) from just after it is made
// until it is renamed or removed, so that removeLeftParts() takes it only
// once its writer is gone. A part the writer did not rename goes with it.
class PartFile {
public:
    // A new part in the folder `folder` (a descriptor), made with `mode`;
    // none, with errno set, when the folder takes no file.
    static std::optional<PartFile> make(int folder, const PartNaming& naming, std::string_view label, mode_t mode);

    PartFile(PartFile&& other) noexcept;
    PartFile& operator=(PartFile&& other) noexcept;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    const std::string& name() const { return name_; }
    // The descriptor the bytes are written through; -1 once closed.
    int file() const { return file_; }
    // Closes file(): 0, or the error closing gives (bytes a network file
    // system could not keep). The part stays locked.
    int closeFile();
    // Says that the part was renamed: it is no longer removed.
    void renamed() { name_.clear(); }

private:
    // Closes the part, removing it first unless it was renamed.
    void letGo();

    PartFile(int folder, std::string name, int lock, int file)
        : folder_(folder), name_(std::move(name)), lock_(lock), file_(file) {}

    int folder_ = -1;
    std::string name_;
    // The descriptor whose description holds the lock, kept until the part
    // is renamed or removed.
    int lock_ = -1;
    int file_ = -1;
};

// Removes the parts of `naming` in the folder whose writers are gone: only
// parts that a writer on this running kernel made (another machine's writer,
// whose lock this kernel may not see, may still be writing its part), only
// regular files (never a link, nor what it points to, nor a folder), and only
// once this process can lock one, which it cannot while its writer lives.
void removeLeftParts(int folder, const PartNaming& naming);

}  // namespace ui
