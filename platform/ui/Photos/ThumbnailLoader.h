#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageFiles/MemoryBudget.h"

namespace ns {
class WorkerQueue;
}

namespace ui {

// Makes thumbnails off the main thread, taking them in the order they were
// asked for, light ones before heavy ones, and hands each back on the main
// thread. Up to `lanes` are made at once, each on a serial worker queue of
// its own (a photo's decode runs on one core). A request withdrawn before its
// turn is never made. When the loader goes, the requests not yet started are
// dropped and nothing more is handed back; those being made finish on their
// queues and are let go.
//
// The lanes' decodes share a memory budget (ImageDecoder::
// decodeThumbnailFile takes from it). A request is first made with the
// budget refusing it a heavy share (MemoryBudget::LightOnly): a heavy photo
// then comes back at once, its need known from its file's survey, and waits
// until no light request does; all lanes but one (at least one) make heavy
// ones, so a light request asked for later still finds a lane. A thumbnail
// whose memory is not free now comes back waiting for memory: its request is
// put aside and its lane goes on with the next one, and the requests put
// aside are taken up again, ahead of the others, as soon as the budget gives
// memory back. So heavy files never hold an ordinary photo's thumbnail.
class ThumbnailLoader {
public:
    static constexpr std::size_t maxLanes = 4;

    // Makes one thumbnail; runs on a lane's queue.
    using Make = std::function<ImageDecodeResult()>;
    // Takes a thumbnail made, with the index it was asked for; runs on the
    // main thread. Never given a result that waits for memory.
    using Delivered = std::function<void(std::size_t index, const ImageDecodeResult& result)>;

    // Half the cores this process may run on, from 2 to maxLanes: the other
    // half stay for the main thread and the screen's own passes. Never
    // fewer than two, so that one is left for light requests while a heavy
    // one is made.
    static std::size_t defaultLanes();

    // `lanes` is kept between 1 and maxLanes; `budget` is the one the
    // makers take from.
    explicit ThumbnailLoader(Delivered delivered, std::size_t lanes = defaultLanes(),
                             MemoryBudget& budget = MemoryBudget::thumbnails());
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Asks for the thumbnail `make` makes, after those asked for before. An
    // index already waiting (or put aside) keeps its place.
    void request(std::size_t index, Make make);
    // Drops the request for `index` unless its making has started; whether
    // it dropped one (if not, a request made is handed back).
    bool withdraw(std::size_t index);

    // The serial queue of lane `lane` (below maxLanes), shared by every
    // loader.
    static ns::WorkerQueue& queue(std::size_t lane);

private:
    struct State;
    static void drain(const std::shared_ptr<State>& state, std::size_t lane);
    static void startIdleLanes(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace ui
