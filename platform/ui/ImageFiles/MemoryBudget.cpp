/*
 * Counts the bytes that threads reserve from a shared budget. tryTake grants a reservation as a
 * Hold, which returns its bytes when it is destroyed or assigned over. Each return calls the
 * listeners that are still alive, outside the lock. A LightOnly scope makes this thread's heavy
 * requests to one budget fail until the scope ends.
 */
#include "platform/ui/ImageFiles/MemoryBudget.h"

#include <algorithm>
#include <utility>

namespace ui {
namespace {

// The budget whose heavy requests this thread's LightOnly refuses.
thread_local const MemoryBudget* lightOnlyHere = nullptr;

}  // namespace

MemoryBudget& MemoryBudget::thumbnails() {
    // A function-local static: created once, on first call, even when several threads call at the
    // same time.
    static MemoryBudget budget(thumbnailBytes);
    return budget;
}

std::optional<MemoryBudget::Hold> MemoryBudget::tryTake(std::uint64_t bytes) {
    // Checked before the lock, since lightOnlyHere belongs to this thread alone.
    if (lightOnlyHere == this && isHeavy(bytes)) return std::nullopt;
    const std::uint64_t limit = limitFor(bytes);
    std::lock_guard lock(mutex_);
    // Testing bytes > limit first keeps limit - bytes from wrapping. With limit 100, taken 70 and
    // bytes 40: 70 > 60, so the request is refused.
    if (bytes > limit || taken_ > limit - bytes) return std::nullopt;
    taken_ += bytes;
    mostTaken_ = std::max(mostTaken_, taken_);
    return Hold(this, bytes);
}

bool MemoryBudget::fitsNow(std::uint64_t bytes) const {
    const std::uint64_t limit = limitFor(bytes);
    std::lock_guard lock(mutex_);
    return bytes <= limit && taken_ <= limit - bytes;
}

std::uint64_t MemoryBudget::taken() const {
    std::lock_guard lock(mutex_);
    return taken_;
}

std::uint64_t MemoryBudget::mostTaken() const {
    std::lock_guard lock(mutex_);
    return mostTaken_;
}

std::uint64_t MemoryBudget::givenBackCount() const {
    std::lock_guard lock(mutex_);
    return givenBack_;
}

std::shared_ptr<const MemoryBudget::Listener> MemoryBudget::whenGivenBack(Listener listener) {
    auto kept = std::make_shared<const Listener>(std::move(listener));
    std::lock_guard lock(mutex_);
    // Listeners whose owners dropped them are pruned here, so the list does not grow with each
    // registration.
    std::erase_if(listeners_, [](const auto& weak) { return weak.expired(); });
    listeners_.push_back(kept);
    return kept;
}

void MemoryBudget::giveBack(std::uint64_t bytes) {
    std::vector<std::shared_ptr<const Listener>> calling;
    {
        std::lock_guard lock(mutex_);
        taken_ -= bytes;
        ++givenBack_;
        // Strong copies keep each listener alive through its call, even if its owner lets go
        // meanwhile.
        for (const auto& weak : listeners_)
            if (auto listener = weak.lock()) calling.push_back(std::move(listener));
    }
    // Outside the lock: a listener may take from the budget, or start work
    // that does.
    for (const auto& listener : calling) (*listener)();
}

// Keeps the value this one replaced, so nested scopes restore it in reverse order.
MemoryBudget::LightOnly::LightOnly(const MemoryBudget& budget) : outer_(std::exchange(lightOnlyHere, &budget)) {}

MemoryBudget::LightOnly::~LightOnly() { lightOnlyHere = outer_; }

MemoryBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Hold& MemoryBudget::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // Returns what this Hold had before it takes over the other's bytes.
        if (budget_) budget_->giveBack(bytes_);
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Hold::~Hold() {
    if (budget_) budget_->giveBack(bytes_);
}

}  // namespace ui
