#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/mtl/Buffer.h"
#include "platform/mtl/CommandQueue.h"
#include "platform/mtl/ComputePipelineState.h"
#include "platform/mtl/Library.h"
#include "platform/mtl/RenderPipelineState.h"
#include "platform/mtl/SamplerState.h"
#include "platform/mtl/Texture.h"

namespace mtl {

// The GPU: the CPU cores, driven by one GPU thread that spreads each pass
// over them. There is one device, the system default.
class Device {
public:
    // The same object every time.
    static std::shared_ptr<Device> systemDefault();

    std::string name() const { return "Quillmoren CPU GPU"; }

    std::shared_ptr<CommandQueue> makeCommandQueue();

    // The shader module in the bundle's Resources ("QuillmorenShaders.so"),
    // loaded once; absent when the bundle has none or it cannot be loaded.
    std::shared_ptr<Library> makeDefaultLibrary();
    // A library of functions compiled into the program itself (tests).
    std::shared_ptr<Library> makeLibrary(const shader::LibraryTable& table);

    // Absent when a function is missing or of the wrong kind, the fragment
    // function reads more varyings than the vertex function writes, a
    // declared slot is outside the argument tables, the attachment is not
    // BGRA8Unorm or the sample count is not 1. `error` (when given) says which.
    std::shared_ptr<RenderPipelineState> makeRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                                 std::string* error = nullptr);
    std::shared_ptr<ComputePipelineState> makeComputePipelineState(const std::shared_ptr<Function>& function,
                                                                   std::string* error = nullptr);
    std::shared_ptr<SamplerState> makeSamplerState(const SamplerDescriptor& descriptor);

    // A copy of `length` bytes; absent for length 0.
    std::shared_ptr<Buffer> makeBuffer(const void* bytes, std::size_t length,
                                       ResourceOptions options = ResourceOptions::storageModeShared);
    // `length` zero bytes; absent for length 0.
    std::shared_ptr<Buffer> makeBuffer(std::size_t length, ResourceOptions options = ResourceOptions::storageModeShared);
    // Absent unless 2D, BGRA8Unorm, one level, both sides 1 ... Texture::maximumSide.
    std::shared_ptr<Texture> makeTexture(const TextureDescriptor& descriptor);

    // ---- For tests and benchmarks ----
    // Libraries made from now on leave these functions out.
    void setHiddenFunctionNamesForTesting(std::set<std::string> names);
    // While holding, committed buffers wait until released (in commit order).
    void holdCommandBuffersForTesting(bool holding);
    // Lets `count` held buffers run; 0 lets every waiting one run.
    void releaseHeldCommandBuffersForTesting(std::size_t count = 0);
    // Committed buffers that have not started yet.
    std::size_t pendingCommandBufferCountForTesting() const;
    // Threads each pass spreads over; 0 (the default) for the cores this
    // process may use that other processes leave free.
    void setThreadCount(int threads);
    int threadCount() const;
    // makeTexture() refuses every descriptor `refuses` holds for (an empty
    // function: none), as a device out of memory would.
    void setTextureRefusalForTesting(std::function<bool(const TextureDescriptor&)> refuses);

    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

private:
    mutable std::mutex mutex_;
    std::set<std::string> hidden_;
    std::function<bool(const TextureDescriptor&)> refusesTexture_;
};

}  // namespace mtl
