#include "platform/ui/Photos/ThumbnailLoader.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"

namespace ui {

struct ThumbnailLoader::State {
    struct Request {
        std::size_t index = 0;
        Make make;
        std::uint64_t bytesWaitedFor = 0;  // what it needs, once tried
    };

    std::size_t lanes = 1;
    MemoryBudget* budget = nullptr;
    Delivered delivered;  // main thread only; cleared when the loader goes

    std::mutex mutex;  // guards what follows
    std::deque<Request> waiting;            // not tried yet, or light
    std::deque<Request> heavy;              // known heavy, waiting for their turn
    std::deque<Request> setAside;           // waiting for memory, in the order asked
    std::array<bool, maxLanes> draining{};  // a lane's drain block is queued or running
    std::size_t heavyRunning = 0;           // heavy ones being made
    bool closed = false;
    // Takes the requests set aside up again when the budget gives memory back.
    std::shared_ptr<const MemoryBudget::Listener> listening;

    bool holds(std::size_t index) const {
        const auto same = [&](const Request& r) { return r.index == index; };
        return std::any_of(waiting.begin(), waiting.end(), same) || std::any_of(heavy.begin(), heavy.end(), same) ||
               std::any_of(setAside.begin(), setAside.end(), same);
    }
    bool isHeavy(const Request& r) const { return budget->isHeavy(r.bytesWaitedFor); }
    // How many heavy ones may be made at once: all lanes but one, which
    // stays for the light ones.
    std::size_t heavyLanes() const { return std::max<std::size_t>(1, lanes - 1); }
    // The queue a request tried before goes back to.
    std::deque<Request>& queueOf(const Request& r) { return isHeavy(r) ? heavy : waiting; }
};

std::size_t ThumbnailLoader::defaultLanes() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
    return std::clamp<std::size_t>(static_cast<std::size_t>(count) / 2, 2, maxLanes);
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
        // Those that fit now go ahead of the others of their queue: they
        // were asked for first.
        std::deque<State::Request> light, heavy, still;
        for (State::Request& r : state->setAside)
            (!state->budget->fitsNow(r.bytesWaitedFor) ? still : state->isHeavy(r) ? heavy : light)
                .push_back(std::move(r));
        state->waiting.insert(state->waiting.begin(), std::make_move_iterator(light.begin()),
                              std::make_move_iterator(light.end()));
        state->heavy.insert(state->heavy.begin(), std::make_move_iterator(heavy.begin()),
                            std::make_move_iterator(heavy.end()));
        state->setAside = std::move(still);
        startIdleLanes(state);
    });
}

ThumbnailLoader::~ThumbnailLoader() {
    std::deque<State::Request> dropped, droppedHeavy, droppedAside;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        dropped.swap(state_->waiting);
        droppedHeavy.swap(state_->heavy);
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
    const auto withdrawn = std::erase_if(state_->waiting, same) + std::erase_if(state_->heavy, same) +
                           std::erase_if(state_->setAside, same);
    return withdrawn > 0;
}

// Under the state's lock: idle lanes started, one for each request that
// may start now while there are idle ones.
void ThumbnailLoader::startIdleLanes(const std::shared_ptr<State>& state) {
    const std::size_t heavyFree = state->heavyLanes() - std::min(state->heavyRunning, state->heavyLanes());
    std::size_t wanted = state->waiting.size() + std::min(state->heavy.size(), heavyFree);
    for (std::size_t lane = 0; lane < state->lanes && wanted > 0; ++lane) {
        if (state->draining[lane]) continue;
        state->draining[lane] = true;
        --wanted;
        queue(lane).async([state, lane] { drain(state, lane); });
    }
}

// A lane's one block makes waiting requests in turn until none is left, so
// that a request added meanwhile joins the run rather than queueing a block.
// A request is first tried light only: a heavy one, whose decode learns its
// size from the file's survey before it allocates, comes back at once and
// waits until no light one does, so an ordinary photo never waits behind
// heavy ones; and all lanes but one at most make heavy ones, so that a light
// one asked for later finds a lane too.
void ThumbnailLoader::drain(const std::shared_ptr<State>& state, std::size_t lane) {
    for (;;) {
        State::Request next;
        std::uint64_t givenBackBefore = 0;
        bool heavyTurn = false;
        {
            std::lock_guard lock(state->mutex);
            // The process quitting ends the run too, between two thumbnails:
            // the Qt state a decode and a cache write use goes soon after.
            if (!state->closed && !ns::WorkerQueue::isClosing()) {
                // A heavy one whose memory is not free is set aside untried.
                while (!state->heavy.empty() && !state->budget->fitsNow(state->heavy.front().bytesWaitedFor)) {
                    state->setAside.push_back(std::move(state->heavy.front()));
                    state->heavy.pop_front();
                }
                heavyTurn = state->waiting.empty() && !state->heavy.empty() &&
                            state->heavyRunning < state->heavyLanes();
            }
            std::deque<State::Request>* from = heavyTurn ? &state->heavy : &state->waiting;
            if (state->closed || from->empty() || ns::WorkerQueue::isClosing()) {
                state->draining[lane] = false;
                return;
            }
            next = std::move(from->front());
            from->pop_front();
            state->heavyRunning += heavyTurn ? 1 : 0;
            givenBackBefore = state->budget->givenBackCount();
        }
        ImageDecodeResult result;
        {
            std::optional<MemoryBudget::LightOnly> lightOnly;
            if (!heavyTurn) lightOnly.emplace(*state->budget);
            result = next.make();
        }
        if (result.waitsForMemory()) {
            std::lock_guard lock(state->mutex);
            state->heavyRunning -= heavyTurn ? 1 : 0;
            if (state->closed) continue;  // dropped with the loader
            next.bytesWaitedFor = result.bytesWaitedFor;
            if (!heavyTurn && state->isHeavy(next)) {
                state->heavy.push_back(std::move(next));  // its turn comes once no light one waits
                startIdleLanes(state);
                continue;
            }
            // Memory that came back while it was being tried may be enough
            // now; otherwise the budget's call takes it up again once it is.
            if (state->budget->givenBackCount() != givenBackBefore &&
                state->budget->fitsNow(next.bytesWaitedFor))
                state->queueOf(next).push_front(std::move(next));
            else
                state->setAside.push_back(std::move(next));
            continue;
        }
        if (heavyTurn) {
            std::lock_guard lock(state->mutex);
            --state->heavyRunning;
            startIdleLanes(state);
        }
        next.make = nullptr;  // what it holds goes here, before the result is handed back
        ns::MainQueue::shared().async([state, index = next.index, result = std::move(result)] {
            if (state->delivered) state->delivered(index, result);
        });
    }
}

}  // namespace ui
