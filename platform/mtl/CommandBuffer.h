#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/mtl/BlitCommandEncoder.h"
#include "platform/mtl/ComputeCommandEncoder.h"
#include "platform/mtl/Drawable.h"
#include "platform/mtl/PassRecord.h"
#include "platform/mtl/RenderCommandEncoder.h"
#include "platform/mtl/Types.h"

namespace mtl {

// Work for the GPU thread: passes recorded by encoders, drawables to present
// and completion handlers. Committed buffers run strictly in commit order, on
// the one GPU thread, whatever queue made them. A buffer that is never
// committed runs nothing and holds nothing up.
//
// Every buffer keeps the resources its passes use alive until it completes,
// including buffers made with unretained references, so releasing a texture
// or a renderer while its work is on the GPU is always safe.
class CommandBuffer : public std::enable_shared_from_this<CommandBuffer> {
public:
    using CompletedHandler = std::function<void(CommandBuffer&)>;

    explicit CommandBuffer(bool retainedReferences);
    CommandBuffer(const CommandBuffer&) = delete;
    CommandBuffer& operator=(const CommandBuffer&) = delete;

    // One encoder at a time: while another is open, none is made. None is
    // made either for a pass without a texture, or after commit().
    std::shared_ptr<RenderCommandEncoder> makeRenderCommandEncoder(const RenderPassDescriptor& descriptor);
    std::shared_ptr<ComputeCommandEncoder> makeComputeCommandEncoder();
    std::shared_ptr<BlitCommandEncoder> makeBlitCommandEncoder();

    // Presents the drawable after the buffer's passes have run.
    void present(std::shared_ptr<Drawable> drawable);
    // Runs once on the GPU thread after the work and the presents, before
    // waitUntilCompleted() returns. Handlers added after commit() are ignored.
    void addCompletedHandler(CompletedHandler handler);

    void commit();
    // Blocks until the buffer has completed; returns at once if it was never
    // committed.
    void waitUntilCompleted();
    CommandBufferStatus status() const;
    bool retainedReferences() const { return retainedReferences_; }

    // ---- For tests (see CommandQueue::setPassObserverForTesting) ----
    using PassObserver = std::function<void(const std::vector<detail::PassRecord>& passes)>;
    void setPassObserverForTesting(PassObserver observer) { passObserver_ = std::move(observer); }
    // ---- end of the testing block ----

    // Called by an encoder when it ends (with its pass) or is dropped (without).
    void encoderFinished(std::optional<detail::PassRecord> pass);
    // Called by the GPU thread.
    void run(int threads);

private:
    bool canMakeEncoder();

    const bool retainedReferences_;
    mutable std::mutex mutex_;
    std::condition_variable completed_;
    CommandBufferStatus status_ = CommandBufferStatus::notEnqueued;
    bool encoderOpen_ = false;
    std::vector<detail::PassRecord> passes_;
    std::vector<std::shared_ptr<Drawable>> drawables_;
    std::vector<CompletedHandler> handlers_;
    PassObserver passObserver_;  // for tests
};

}  // namespace mtl
