#include "platform/ui/Photos/ThumbnailLoader.h"

#include <sched.h>

#include <algorithm>
#include <array>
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
    };

    std::size_t lanes = 1;
    Delivered delivered;  // main thread only; cleared when the loader goes

    std::mutex mutex;  // guards what follows
    std::deque<Request> waiting;
    std::array<bool, maxLanes> draining{};  // a lane's drain block is queued or running
    bool closed = false;
};

std::size_t ThumbnailLoader::defaultLanes() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 2;
    return std::clamp<std::size_t>(static_cast<std::size_t>(count) / 2, 1, maxLanes);
}

ThumbnailLoader::ThumbnailLoader(Delivered delivered, std::size_t lanes) : state_(std::make_shared<State>()) {
    state_->lanes = std::clamp<std::size_t>(lanes, 1, maxLanes);
    state_->delivered = std::move(delivered);
}

ThumbnailLoader::~ThumbnailLoader() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->waiting.clear();
    }
    state_->delivered = nullptr;
}

ns::WorkerQueue& ThumbnailLoader::queue(std::size_t lane) {
    static std::array<ns::WorkerQueue, maxLanes> queues;
    return queues.at(lane);
}

void ThumbnailLoader::request(std::size_t index, Make make) {
    std::lock_guard lock(state_->mutex);
    auto& waiting = state_->waiting;
    if (std::any_of(waiting.begin(), waiting.end(), [&](const State::Request& r) { return r.index == index; })) return;
    waiting.push_back({index, std::move(make)});
    const auto begin = state_->draining.begin(), end = begin + static_cast<std::ptrdiff_t>(state_->lanes);
    const auto idle = std::find(begin, end, false);
    if (idle == end) return;
    *idle = true;
    const auto lane = static_cast<std::size_t>(idle - begin);
    queue(lane).async([state = state_, lane] { drain(state, lane); });
}

bool ThumbnailLoader::withdraw(std::size_t index) {
    std::lock_guard lock(state_->mutex);
    return std::erase_if(state_->waiting, [&](const State::Request& r) { return r.index == index; }) > 0;
}

// A lane's one block makes waiting requests in turn until none is left, so
// that a request added meanwhile joins the run rather than queueing a block.
void ThumbnailLoader::drain(const std::shared_ptr<State>& state, std::size_t lane) {
    for (;;) {
        State::Request next;
        {
            std::lock_guard lock(state->mutex);
            if (state->closed || state->waiting.empty()) {
                state->draining[lane] = false;
                return;
            }
            next = std::move(state->waiting.front());
            state->waiting.pop_front();
        }
        ImageDecodeResult result = next.make();
        next.make = nullptr;  // what it holds goes here, before the result is handed back
        ns::MainQueue::shared().async([state, index = next.index, result = std::move(result)] {
            if (state->delivered) state->delivered(index, result);
        });
    }
}

}  // namespace ui
