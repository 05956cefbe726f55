#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ui {

// Memory that decodes running at once share: each takes what it will need
// before it allocates, and gives it back when it is done. Taking never
// waits: a decode that does not fit now is told so at once (its caller puts
// it aside and tries again once memory comes back), and one that could
// never fit can be told apart. A request of more than a quarter of the
// budget (a heavy one) is granted only while a quarter stays free after
// it, so that heavy files together never keep a light one waiting.
// Every function may be called from any thread.
class MemoryBudget {
public:
    // The budget of every thumbnail decode in the process (the picker's
    // lanes): with the little each lane holds besides its decode, the
    // lanes together stay under 600 MB.
    static constexpr std::uint64_t thumbnailBytes = std::uint64_t{480} << 20;
    static MemoryBudget& thumbnails();

    explicit MemoryBudget(std::uint64_t bytes) : capacity_(bytes) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Bytes taken from a budget, given back when the hold goes.
    class Hold {
    public:
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        std::uint64_t bytes() const { return bytes_; }

    private:
        friend class MemoryBudget;
        Hold(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}

        MemoryBudget* budget_ = nullptr;
        std::uint64_t bytes_ = 0;
    };

    // While one lives, a heavy request its thread makes of `budget` is
    // refused as though it did not fit now: a caller with lighter work
    // waiting learns what a heavy task needs (a decode surveys its file and
    // asks first) without running it yet.
    class LightOnly {
    public:
        explicit LightOnly(const MemoryBudget& budget);
        ~LightOnly();
        LightOnly(const LightOnly&) = delete;
        LightOnly& operator=(const LightOnly&) = delete;

    private:
        const MemoryBudget* outer_;
    };

    std::uint64_t capacity() const { return capacity_; }
    // Whether a request of `bytes` is a heavy one (above a quarter).
    bool isHeavy(std::uint64_t bytes) const { return bytes > capacity_ / 4; }
    // The most one request may take: three quarters of the budget.
    std::uint64_t largestRequest() const { return capacity_ - capacity_ / 4; }
    // `bytes` taken when they fit now; nothing when they do not (or never
    // could: see largestRequest).
    std::optional<Hold> tryTake(std::uint64_t bytes);
    // Whether tryTake would give `bytes` now (unless another takes first).
    bool fitsNow(std::uint64_t bytes) const;
    std::uint64_t taken() const;
    // The most bytes held at once so far.
    std::uint64_t mostTaken() const;
    // How many times bytes have come back so far: a request put aside after
    // this count was read may try again at once when it has moved.
    std::uint64_t givenBackCount() const;

    using Listener = std::function<void()>;
    // Calls `listener` each time bytes come back, on the thread that gives
    // them back and after they are free, for as long as the returned handle
    // is kept.
    std::shared_ptr<const Listener> whenGivenBack(Listener listener);

private:
    std::uint64_t limitFor(std::uint64_t bytes) const {
        return isHeavy(bytes) ? largestRequest() : capacity_;
    }
    void giveBack(std::uint64_t bytes);

    const std::uint64_t capacity_;
    mutable std::mutex mutex_;  // guards what follows
    std::uint64_t taken_ = 0;
    std::uint64_t mostTaken_ = 0;
    std::uint64_t givenBack_ = 0;
    std::vector<std::weak_ptr<const Listener>> listeners_;
};

}  // namespace ui
