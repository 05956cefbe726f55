/*
 * Gathers passes from one encoder at a time, plus drawables and handlers, until commit(), then
 * hands itself to the shared GPU thread, whose run() executes the passes, presents the drawables,
 * calls the handlers and marks the buffer completed. One mutex guards the status and the lists.
 * Once the status leaves notEnqueued every adder ignores its input, so the lists stay frozen for
 * run().
 */
#include "platform/mtl/CommandBuffer.h"

#include "platform/mtl/GpuThread.h"

namespace mtl {

CommandBuffer::CommandBuffer(bool retainedReferences) : retainedReferences_(retainedReferences) {}

// The check and the setting of the open mark happen under one lock, so when two threads ask at
// once only one gets an encoder.
bool CommandBuffer::canMakeEncoder() {
    std::lock_guard lock(mutex_);
    if (encoderOpen_ || status_ != CommandBufferStatus::notEnqueued) return false;
    encoderOpen_ = true;
    return true;
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::makeRenderCommandEncoder(const RenderPassDescriptor& descriptor) {
    // The texture is tested first so that a rejected descriptor never sets the open mark, which
    // nothing would then clear.
    if (!descriptor.colorAttachments[0].texture || !canMakeEncoder()) return nullptr;
    return std::make_shared<RenderCommandEncoder>(shared_from_this(), descriptor);
}

std::shared_ptr<ComputeCommandEncoder> CommandBuffer::makeComputeCommandEncoder() {
    if (!canMakeEncoder()) return nullptr;
    return std::make_shared<ComputeCommandEncoder>(shared_from_this());
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::makeBlitCommandEncoder() {
    if (!canMakeEncoder()) return nullptr;
    return std::make_shared<BlitCommandEncoder>(shared_from_this());
}

void CommandBuffer::encoderFinished(std::optional<detail::PassRecord> pass) {
    std::lock_guard lock(mutex_);
    // The mark is cleared even after commit, though the pass itself is then dropped.
    encoderOpen_ = false;
    // A pass ended after commit is too late to run.
    if (pass && status_ == CommandBufferStatus::notEnqueued) passes_.push_back(std::move(*pass));
}

void CommandBuffer::present(std::shared_ptr<Drawable> drawable) {
    std::lock_guard lock(mutex_);
    if (drawable && status_ == CommandBufferStatus::notEnqueued) drawables_.push_back(std::move(drawable));
}

void CommandBuffer::addCompletedHandler(CompletedHandler handler) {
    std::lock_guard lock(mutex_);
    if (handler && status_ == CommandBufferStatus::notEnqueued) handlers_.push_back(std::move(handler));
}

void CommandBuffer::commit() {
    {
        std::lock_guard lock(mutex_);
        // A second commit returns here, so a buffer is submitted at most once.
        if (status_ != CommandBufferStatus::notEnqueued) return;
        status_ = CommandBufferStatus::committed;
    }
    // Committed, the passes no longer change; the GPU thread takes them only
    // after the submit below.
    if (passObserver_) passObserver_(passes_);
    // Drawables in flight: the list no longer changes once committed.
    for (const auto& drawable : drawables_) drawable->committed();
    detail::GpuThread::shared().submit(shared_from_this());
}

void CommandBuffer::waitUntilCompleted() {
    std::unique_lock lock(mutex_);
    if (status_ == CommandBufferStatus::notEnqueued) return;
    // The predicate guards against spurious wakeups; a committed buffer blocks here until run()
    // sets completed.
    completed_.wait(lock, [this] { return status_ == CommandBufferStatus::completed; });
}

CommandBufferStatus CommandBuffer::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void CommandBuffer::run(int threads) {
    std::vector<detail::PassRecord> passes;
    std::vector<std::shared_ptr<Drawable>> drawables;
    std::vector<CompletedHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        status_ = CommandBufferStatus::scheduled;
        passes.swap(passes_);
        drawables.swap(drawables_);
        handlers.swap(handlers_);
    }
    for (const auto& pass : passes) detail::runPass(pass, threads);
    // Resources go before anyone hears of completion, so a waiter that drops
    // its last reference frees them on its own thread.
    passes.clear();
    for (const auto& drawable : drawables) drawable->present();
    drawables.clear();
    for (auto& handler : handlers) handler(*this);
    handlers.clear();
    {
        std::lock_guard lock(mutex_);
        // The status is set only after every handler has returned, so waitUntilCompleted() never
        // returns before them.
        status_ = CommandBufferStatus::completed;
    }
    completed_.notify_all();
}

}  // namespace mtl
