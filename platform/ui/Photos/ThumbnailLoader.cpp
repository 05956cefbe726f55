#include "platform/ui/Photos/ThumbnailLoader.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"

namespace ui {

struct ThumbnailLoader::State {
    struct Request {
        std::size_t index = 0;
        Make make;
        std::uint64_t bytesWaitedFor = 0;  // set aside for want of these
    };

    std::size_t lanes = 1;
    MemoryBudget* budget = nullptr;
    Delivered delivered;  // main thread only; cleared when the loader goes

    std::mutex mutex;  // guards what follows
    std::deque<Request> waiting;
    std::deque<Request> setAside;           // waiting for memory, in the order asked
    std::array<bool, maxLanes> draining{};  // a lane's drain block is queued or running
    bool closed = false;
    // Takes the requests set aside up again when the budget gives memory back.
    std::shared_ptr<const MemoryBudget::Listener> listening;

    bool holds(std::size_t index) const {
        const auto same = [&](const Request& r) { return r.index == index; };
        return std::any_of(waiting.begin(), waiting.end(), same) ||
               std::any_of(setAside.begin(), setAside.end(), same);
    }
};

std::size_t ThumbnailLoader::defaultLanes() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
    return std::clamp<std::size_t>(static_cast<std::size_t>(count) / 2, 1, maxLanes);
}

ThumbnailLoader::ThumbnailLoader(Delivered delivered, std::size_t lanes, MemoryBudget& budget)
    : state_(std::make_shared<State>()) {
    state_->lanes = std::clamp<std::size_t>(lanes, 1, maxLanes);
    state_->budget = &budget;
    state_->delivered = std::move(delivered);
    state_->listening = budget.whenGivenBack([weak = std::weak_ptr<State>(state_)] {
        const auto state = weak.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        if (state->closed) return;
        // Those that fit now go ahead of the others: they were asked for first.
        const auto fitting = std::stable_partition(
            state->setAside.begin(), state->setAside.end(),
            [&](const State::Request& r) { return state->budget->fitsNow(r.bytesWaitedFor); });
        state->waiting.insert(state->waiting.begin(), std::make_move_iterator(state->setAside.begin()),
                              std::make_move_iterator(fitting));
        state->setAside.erase(state->setAside.begin(), fitting);
        startIdleLanes(state);
    });
}

ThumbnailLoader::~ThumbnailLoader() {
    std::deque<State::Request> dropped, droppedAside;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        dropped.swap(state_->waiting);
        droppedAside.swap(state_->setAside);
    }
    state_->listening = nullptr;
    state_->delivered = nullptr;
}

ns::WorkerQueue& ThumbnailLoader::queue(std::size_t lane) {
    static std::array<ns::WorkerQueue, maxLanes> queues;
    return queues.at(lane);
}

void ThumbnailLoader::request(std::size_t index, Make make) {
    std::lock_guard lock(state_->mutex);
    if (state_->holds(index)) return;
    state_->waiting.push_back({index, std::move(make)});
    startIdleLanes(state_);
}

bool ThumbnailLoader::withdraw(std::size_t index) {
    std::lock_guard lock(state_->mutex);
    const auto same = [&](const State::Request& r) { return r.index == index; };
    const auto withdrawn = std::erase_if(state_->waiting, same) + std::erase_if(state_->setAside, same);
    return withdrawn > 0;
}

// Under the state's lock: idle lanes started, one for each waiting request
// while there are idle ones.
void ThumbnailLoader::startIdleLanes(const std::shared_ptr<State>& state) {
    std::size_t wanted = state->waiting.size();
    for (std::size_t lane = 0; lane < state->lanes && wanted > 0; ++lane) {
        if (state->draining[lane]) continue;
        state->draining[lane] = true;
        --wanted;
        queue(lane).async([state, lane] { drain(state, lane); });
    }
}

// A lane's one block makes waiting requests in turn until none is left, so
// that a request added meanwhile joins the run rather than queueing a block.
void ThumbnailLoader::drain(const std::shared_ptr<State>& state, std::size_t lane) {
    for (;;) {
        State::Request next;
        std::uint64_t givenBackBefore = 0;
        {
            std::lock_guard lock(state->mutex);
            // The process quitting ends the run too, between two thumbnails:
            // the Qt state a decode and a cache write use goes soon after.
            if (state->closed || state->waiting.empty() || ns::WorkerQueue::isClosing()) {
                state->draining[lane] = false;
                return;
            }
            next = std::move(state->waiting.front());
            state->waiting.pop_front();
            givenBackBefore = state->budget->givenBackCount();
        }
        ImageDecodeResult result = next.make();
        if (result.waitsForMemory()) {
            std::lock_guard lock(state->mutex);
            if (state->closed) continue;  // dropped with the loader
            // Memory that came back while it was being tried may be enough
            // now; otherwise the budget's call takes it up again once it is.
            next.bytesWaitedFor = result.bytesWaitedFor;
            if (state->budget->givenBackCount() != givenBackBefore &&
                state->budget->fitsNow(next.bytesWaitedFor))
                state->waiting.push_front(std::move(next));
            else
                state->setAside.push_back(std::move(next));
            continue;
        }
        next.make = nullptr;  // what it holds goes here, before the result is handed back
        ns::MainQueue::shared().async([state, index = next.index, result = std::move(result)] {
            if (state->delivered) state->delivered(index, result);
        });
    }
}

}  // namespace ui
