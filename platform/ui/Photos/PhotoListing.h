#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Photos/PhotoLibrary.h"

namespace ns {
class WorkerQueue;
}

namespace ui {

// Lists the photos of a folder and of every folder below it off the main
// thread, handing them over in batches as they are found (each batch
// newest first), then saying that it has ended. Hidden files and folders
// (names starting with a dot) are left out and no link to a folder is
// followed (a link to a photo is a photo). The walk goes at most `maxDepth`
// folders down and stops once what it found takes `maxBytes`, so a folder of
// any size or depth costs bounded memory and a bounded number of open
// folders; a batch is handed over once it holds `batchPhotos` or has waited
// `batchSeconds`, so the first photos arrive at once however long the walk.
class PhotoListing {
public:
    struct Limits {
        std::size_t maxDepth = 16;
        std::size_t maxBytes = std::size_t{64} << 20;  // paths and records of the photos found
        std::size_t batchPhotos = 4096;
        double batchSeconds = 0.05;
    };
    using Batch = std::vector<PhotoLibrary::Photo>;
    using Found = std::function<void(Batch batch)>;
    using Ended = std::function<void()>;

    // Starts the walk on the listing queue, within the default limits;
    // `found` and then `ended` run on the main queue while the listing lives.
    PhotoListing(std::string folder, Found found, Ended ended);
    // Stops the walk: nothing more is handed over.
    ~PhotoListing();
    PhotoListing(const PhotoListing&) = delete;
    PhotoListing& operator=(const PhotoListing&) = delete;

    // The walk itself, on the calling thread: hands each batch to `found`
    // as it fills, and stops early once `stop` is set. A missing or
    // unreadable folder gives nothing.
    static void walk(const std::string& folder, const Limits& limits, const Found& found,
                     const std::atomic<bool>& stop);

    // Where walks run, one after another.
    static ns::WorkerQueue& queue();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace ui
