/*
 * Hands out the single device and makes its queues, libraries, pipeline states, samplers, buffers
 * and textures, returning null when a request doesn't fit what the passes can run. Libraries come
 * from a module loaded with dlopen and cached per path, or from a table built into the program.
 * Test hooks either set device state under its mutex or forward to the shared GPU thread.
 */
#include "platform/mtl/Device.h"

#include <dlfcn.h>

#include <map>

#include "platform/mtl/GpuThread.h"
#include "platform/ns/Bundle.h"

namespace mtl {
namespace {

using TableEntry = const shader::LibraryTable* (*)();

// Loads a shader module once per path and keeps it loaded: functions found in
// it stay callable for the life of the process.
const shader::LibraryTable* loadModule(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, const shader::LibraryTable*> loaded;
    std::lock_guard lock(mutex);
    if (const auto found = loaded.find(path); found != loaded.end()) return found->second;
    const shader::LibraryTable* table = nullptr;
    // RTLD_NOW resolves every symbol at load, so a module with unresolved symbols fails here
    // rather than at its first call; RTLD_LOCAL keeps its symbols from other modules.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (auto entry = reinterpret_cast<TableEntry>(dlsym(handle, shader::kLibraryTableSymbol))) {
            table = entry();
            // A table built for another interface version is refused, and its handle is closed
            // just below.
            if (table && table->interfaceVersion != shader::kInterfaceVersion) table = nullptr;
        }
        if (!table) dlclose(handle);
    }
    // Only successes are cached, so a path that failed is tried again on the next call.
    if (table) loaded.emplace(path, table);
    return table;
}

// Returns false so that a check can report its reason and fail in one expression.
bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool renderPipelineFits(const RenderPipelineDescriptor& d, std::string* error) {
    // The checks run in order and the first one that fails names the error; a descriptor missing
    // both functions reports the vertex one.
    if (!d.vertexFunction) return fail(error, "no vertex function");
    if (!d.fragmentFunction) return fail(error, "no fragment function");
    if (d.vertexFunction->functionType() != FunctionType::vertex) return fail(error, "not a vertex function");
    if (d.fragmentFunction->functionType() != FunctionType::fragment) return fail(error, "not a fragment function");
    if (!d.vertexFunction->bindingsInRange() || !d.fragmentFunction->bindingsInRange()) {
        return fail(error, "argument index out of range");
    }
    // The fragment function may read fewer varyings than the vertex function writes but not more:
    // 3 written and 4 read fails.
    if (d.fragmentFunction->varyingCount() > d.vertexFunction->varyingCount()) {
        return fail(error, "fragment inputs do not match vertex outputs");
    }
    if (d.sampleCount != 1) return fail(error, "unsupported sample count");
    if (d.colorAttachments[0].pixelFormat != PixelFormat::bgra8Unorm) return fail(error, "unsupported pixel format");
    return true;
}

}  // namespace

std::shared_ptr<Device> Device::systemDefault() {
    static const auto device = std::make_shared<Device>();
    return device;
}

std::shared_ptr<CommandQueue> Device::makeCommandQueue() { return std::make_shared<CommandQueue>(); }

std::shared_ptr<Library> Device::makeDefaultLibrary() {
    const auto path = ns::Bundle::main().pathForResource("QuillmorenShaders", "so");
    // A bundle without the module, or a module that won't load, gives null.
    if (!path) return nullptr;
    const auto* table = loadModule(*path);
    if (!table) return nullptr;
    return makeLibrary(*table);
}

std::shared_ptr<Library> Device::makeLibrary(const shader::LibraryTable& table) {
    // The lock keeps a concurrent setHiddenFunctionNamesForTesting() from changing the names while
    // the library is made.
    std::lock_guard lock(mutex_);
    return std::make_shared<Library>(table, hidden_);
}

std::shared_ptr<RenderPipelineState> Device::makeRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                                     std::string* error) {
    if (!renderPipelineFits(descriptor, error)) return nullptr;
    return std::make_shared<RenderPipelineState>(descriptor);
}

std::shared_ptr<ComputePipelineState> Device::makeComputePipelineState(const std::shared_ptr<Function>& function,
                                                                       std::string* error) {
    // Uses a first-failure order like the render checks: a missing function, then the wrong kind,
    // then argument slots.
    const bool fits = !function                                         ? fail(error, "no function")
                      : function->functionType() != FunctionType::kernel ? fail(error, "not a kernel function")
                      : !function->bindingsInRange()                     ? fail(error, "argument index out of range")
                                                                         : true;
    if (!fits) return nullptr;
    return std::make_shared<ComputePipelineState>(function);
}

std::shared_ptr<SamplerState> Device::makeSamplerState(const SamplerDescriptor& descriptor) {
    return std::make_shared<SamplerState>(descriptor);
}

std::shared_ptr<Buffer> Device::makeBuffer(const void* bytes, std::size_t length, ResourceOptions) {
    // A null source is refused as well as an empty length; the options play no part.
    if (length == 0 || !bytes) return nullptr;
    return std::make_shared<Buffer>(length, bytes);
}

std::shared_ptr<Buffer> Device::makeBuffer(std::size_t length, ResourceOptions) {
    if (length == 0) return nullptr;
    return std::make_shared<Buffer>(length, nullptr);
}

std::shared_ptr<Texture> Device::makeTexture(const TextureDescriptor& d) {
    if (d.textureType != TextureType::type2D || d.pixelFormat != PixelFormat::bgra8Unorm || d.mipmapLevelCount != 1 ||
        d.width == 0 || d.height == 0 || d.width > Texture::maximumSide || d.height > Texture::maximumSide) {
        return nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        // The refusal function runs while the device mutex is held, so it must not call the
        // device's own test setters.
        if (refusesTexture_ && refusesTexture_(d)) return nullptr;
    }
    return std::make_shared<Texture>(d);
}

void Device::setHiddenFunctionNamesForTesting(std::set<std::string> names) {
    std::lock_guard lock(mutex_);
    hidden_ = std::move(names);
}

void Device::setTextureRefusalForTesting(std::function<bool(const TextureDescriptor&)> refuses) {
    std::lock_guard lock(mutex_);
    refusesTexture_ = std::move(refuses);
}

// Forwards to the one GPU thread, so holding affects buffers from every queue.
void Device::holdCommandBuffersForTesting(bool holding) { detail::GpuThread::shared().setHolding(holding); }

void Device::releaseHeldCommandBuffersForTesting(std::size_t count) { detail::GpuThread::shared().releaseHeld(count); }

std::size_t Device::pendingCommandBufferCountForTesting() const { return detail::GpuThread::shared().pendingCount(); }

void Device::setThreadCount(int threads) { detail::GpuThread::shared().setThreadCount(threads); }

int Device::threadCount() const { return detail::GpuThread::shared().threadCount(); }

}  // namespace mtl
