#pragma once

#include <future>

#include "platform/ns/WorkerQueue.h"
#include "platform/ui/Photos/ThumbnailLoader.h"

namespace uitest {

// Holds every thumbnail queue until released (at the latest when it goes),
// so that a test sees what is asked for before any of it is made.
class ThumbnailQueueHold {
public:
    ThumbnailQueueHold() {
        for (std::size_t lane = 0; lane < ui::ThumbnailLoader::maxLanes; ++lane)
            ui::ThumbnailLoader::queue(lane).async([released = released_] { released.wait(); });
    }
    ~ThumbnailQueueHold() { release(); }
    ThumbnailQueueHold(const ThumbnailQueueHold&) = delete;
    ThumbnailQueueHold& operator=(const ThumbnailQueueHold&) = delete;

    void release() {
        if (!released_.valid() || done_) return;
        done_ = true;
        release_.set_value();
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    bool done_ = false;
};

}  // namespace uitest
