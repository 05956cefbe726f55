#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/mtl/CommandQueue.h"
#include "platform/mtl/Types.h"

namespace qmtest {

// What a command queue's buffers handed to the GPU, read back after the
// fact: for every draw and every dispatch, the functions it ran, its target
// and the bytes bound in each buffer slot as they were at commit. Tests check
// what reached each shader through it, with nothing in the program's code.
class PassLog {
public:
    // The bytes of one buffer slot: bytes set directly, or the contents of a
    // bound buffer from its offset. Buffers above `snapshotLimit` bytes are
    // not copied (`bytes` stays empty; `length` says how large they were).
    struct Slot {
        std::vector<std::byte> bytes;
        std::size_t length = 0;

        template <class T>
        T at(std::size_t offset = 0) const {
            T value{};
            if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
            return value;
        }
        // The 32-bit floats of the slot, in order.
        std::vector<float> floats() const;
    };

    struct TextureInfo {
        const void* identity = nullptr;  // compare only, never dereference
        std::size_t width = 0, height = 0;
        bool operator==(const TextureInfo&) const = default;
    };

    // One draw of a render pass, or one dispatch of a compute pass.
    struct Step {
        bool compute = false;
        // The vertex and fragment functions of a draw; a dispatch's kernel
        // in `fragmentFunction`.
        std::string vertexFunction, fragmentFunction;
        // The render pass's colour attachment; none for a dispatch.
        std::optional<TextureInfo> target;
        std::optional<mtl::Viewport> viewport;
        std::map<std::size_t, Slot> vertexSlots, fragmentSlots;
        std::map<std::size_t, TextureInfo> fragmentTextures;

        // The fragment (or kernel) slot `index`; an empty slot when unbound.
        const Slot& fragment(std::size_t index) const;
        const Slot& vertex(std::size_t index) const;
    };

    static constexpr std::size_t snapshotLimit = 64 * 1024;

    // Starts logging the buffers that `queue` makes from now on; stops when
    // the log goes.
    explicit PassLog(std::shared_ptr<mtl::CommandQueue> queue);
    ~PassLog();
    PassLog(const PassLog&) = delete;
    PassLog& operator=(const PassLog&) = delete;

    // Every step so far, in commit order.
    std::vector<Step> steps() const;
    // The steps whose fragment function (or kernel) is `function`.
    std::vector<Step> stepsOf(const std::string& function) const;
    // How many command buffers were committed.
    std::size_t commitCount() const;
    void clear();

    static TextureInfo infoOf(const mtl::Texture& texture);

private:
    struct Shared;
    std::shared_ptr<mtl::CommandQueue> queue_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace qmtest
