#pragma once

#include <vector>

#include "platform/ns/WorkerQueue.h"
#include "platform/ui/Photos/ThumbnailLoader.h"

namespace qmtest {

// Holds every thumbnail lane until released (at the latest when it goes),
// so that a test sees what is asked for before any of it is made; the
// picker's other background work runs on.
class ThumbnailQueueHold : public ns::WorkerQueue::HoldForTesting {
public:
    ThumbnailQueueHold() : HoldForTesting(lanes()) {}

private:
    static std::vector<const ns::WorkerQueue*> lanes() {
        std::vector<const ns::WorkerQueue*> queues;
        for (std::size_t lane = 0; lane < ui::ThumbnailLoader::maxLanes; ++lane)
            queues.push_back(&ui::ThumbnailLoader::queue(lane));
        return queues;
    }
};

}  // namespace qmtest
