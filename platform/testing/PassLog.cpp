/*
 * Installs an observer on a command queue that, at each commit, turns the recorded render and
 * compute passes into Steps. It appends those Steps to a mutex-guarded list shared with the log.
 * The observer holds only a weak reference to that shared state, so a commit that arrives after
 * the log is gone does nothing, and the destructor also removes the observer. Bound bytes are
 * copied when the observer runs, so later writes to the buffers do not change what tests read.
 */
#include "platform/testing/PassLog.h"

#include <algorithm>
#include <variant>

#include "platform/mtl/PassRecord.h"

namespace qmtest {

// State reached by both the observer and the log; each observer call adds one to commits, however
// many steps it brings.
struct PassLog::Shared {
    mutable std::mutex mutex;
    std::vector<Step> steps;
    std::size_t commits = 0;
};

namespace {

PassLog::Slot snapshot(const mtl::detail::BufferSlot& slot) {
    PassLog::Slot out;
    // An unbound slot yields length 0 and no bytes, the same as the empty slot that fragment() and
    // vertex() return.
    if (!slot.bound()) return out;
    const auto argument = slot.argument();
    out.length = argument.length;
    // A slot of exactly snapshotLimit bytes is still copied; one byte more keeps only the length.
    if (argument.length <= PassLog::snapshotLimit) {
        const auto* bytes = static_cast<const std::byte*>(argument.data);
        out.bytes.assign(bytes, bytes + argument.length);
    }
    return out;
}

void copySlots(const mtl::detail::StageBindings& stage, std::map<std::size_t, PassLog::Slot>& slots,
               std::map<std::size_t, PassLog::TextureInfo>* textures) {
    for (std::size_t i = 0; i < stage.buffers.size(); ++i) {
        // Unbound slots get no map entry, so lookups on them fall back to the empty slot.
        if (stage.buffers[i].bound()) slots[i] = snapshot(stage.buffers[i]);
    }
    // The vertex stage passes null here, so only fragment and kernel textures are kept.
    if (!textures) return;
    for (std::size_t i = 0; i < stage.textures.size(); ++i) {
        if (stage.textures[i]) (*textures)[i] = PassLog::infoOf(*stage.textures[i]);
    }
}

void record(const mtl::detail::PassRecord& pass, std::vector<PassLog::Step>& steps) {
    if (const auto* render = std::get_if<mtl::detail::RenderPassRecord>(&pass)) {
        // Every draw of the pass records colour attachment 0 as its target.
        const auto& attachment = render->descriptor.colorAttachments[0].texture;
        for (const auto& draw : render->draws) {
            PassLog::Step step;
            if (draw.pipeline) {
                step.vertexFunction = draw.pipeline->vertexFunction().name();
                step.fragmentFunction = draw.pipeline->fragmentFunction().name();
            }
            if (attachment) step.target = PassLog::infoOf(*attachment);
            step.viewport = draw.viewport;
            copySlots(draw.vertex, step.vertexSlots, nullptr);
            copySlots(draw.fragment, step.fragmentSlots, &step.fragmentTextures);
            steps.push_back(std::move(step));
        }
    } else if (const auto* compute = std::get_if<mtl::detail::ComputePassRecord>(&pass)) {
        for (const auto& dispatch : compute->dispatches) {
            PassLog::Step step;
            step.compute = true;
            // The kernel's name goes in fragmentFunction, so stepsOf finds dispatches as well as
            // draws.
            if (dispatch.pipeline) step.fragmentFunction = dispatch.pipeline->function().name();
            copySlots(dispatch.bindings, step.fragmentSlots, &step.fragmentTextures);
            steps.push_back(std::move(step));
        }
    }
}

}  // namespace

std::vector<float> PassLog::Slot::floats() const {
    std::vector<float> out(bytes.size() / sizeof(float));
    // Trailing bytes that do not fill a whole float are dropped: 10 bytes give 2 floats.
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

const PassLog::Slot& PassLog::Step::fragment(std::size_t index) const {
    // Static, so the returned reference stays valid after the call.
    static const Slot empty;
    const auto found = fragmentSlots.find(index);
    return found == fragmentSlots.end() ? empty : found->second;
}

const PassLog::Slot& PassLog::Step::vertex(std::size_t index) const {
    static const Slot empty;
    const auto found = vertexSlots.find(index);
    return found == vertexSlots.end() ? empty : found->second;
}

PassLog::PassLog(std::shared_ptr<mtl::CommandQueue> queue)
    : queue_(std::move(queue)), shared_(std::make_shared<Shared>()) {
    queue_->setPassObserverForTesting([weak = std::weak_ptr<Shared>(shared_)](const auto& passes) {
        const auto shared = weak.lock();
        if (!shared) return;
        // Steps are built before the lock is taken, so copying bytes does not block readers of the
        // log.
        std::vector<Step> steps;
        for (const auto& pass : passes) record(pass, steps);
        std::lock_guard lock(shared->mutex);
        ++shared->commits;
        for (auto& step : steps) shared->steps.push_back(std::move(step));
    });
}

// Clearing the observer stops commits reaching the shared state through the queue.
PassLog::~PassLog() { queue_->setPassObserverForTesting({}); }

std::vector<PassLog::Step> PassLog::steps() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->steps;
}

std::vector<PassLog::Step> PassLog::stepsOf(const std::string& function) const {
    std::vector<Step> out;
    // steps() returns a copy, so moving out of it leaves the log untouched.
    for (auto& step : steps()) {
        if (step.fragmentFunction == function) out.push_back(std::move(step));
    }
    return out;
}

std::size_t PassLog::commitCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->commits;
}

void PassLog::clear() {
    std::lock_guard lock(shared_->mutex);
    shared_->steps.clear();
    shared_->commits = 0;
}

PassLog::TextureInfo PassLog::infoOf(const mtl::Texture& texture) {
    return {&texture, texture.width(), texture.height()};
}

}  // namespace qmtest
