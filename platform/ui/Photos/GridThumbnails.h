#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/Photos/ThumbnailLoader.h"

namespace ui {

// The thumbnails of a photo grid, made off the main thread (ThumbnailLoader)
// and named by the photos' ids. Those of the tiles in view are asked for
// first, in order. While every tile in view has its thumbnail (the grid is
// idle), those of the tiles around the view are made too, nearest first, on
// all lanes but one: a scroll then finds them made, and a tile that comes
// into view meanwhile still finds a lane free (the ones around that have not
// started are withdrawn so it goes first). Thumbnails made are kept while
// their photo is in view or around it, and let go once it leaves both.
// Main thread only.
class GridThumbnails {
public:
    using Make = ThumbnailLoader::Make;
    // How to make the thumbnail of the photo `id`; asked on the main thread.
    using MakeFor = std::function<Make(std::size_t id)>;
    // A thumbnail made, or why not, on the main thread (also for a photo
    // that has left the view and its surroundings meanwhile).
    using Arrived = std::function<void(std::size_t id, const ImageDecodeResult& result)>;

    GridThumbnails(MakeFor makeFor, Arrived arrived, std::size_t lanes = ThumbnailLoader::defaultLanes());

    // The thumbnail kept for `id`, if made.
    std::shared_ptr<Image> kept(std::size_t id) const;
    // The photos in view, in order, and those around them, nearest first;
    // what is asked for or kept for any other photo is withdrawn or let go.
    void show(std::vector<std::size_t> inView, std::vector<std::size_t> around);
    // Forgets what was made for `id` (a thumbnail, or that it failed), so
    // that it is made again once shown.
    void forget(std::size_t id);

private:
    bool isSettled(std::size_t id) const { return kept_.contains(id) || failed_.contains(id); }
    void ask(std::size_t id);
    void askForMore();
    void arrivedFor(std::size_t id, const ImageDecodeResult& result);

    MakeFor makeFor_;
    Arrived arrived_;
    std::size_t aroundLanes_;
    std::vector<std::size_t> inView_, around_;
    std::unordered_set<std::size_t> reach_;  // inView_ and around_
    std::unordered_map<std::size_t, std::shared_ptr<Image>> kept_;
    std::unordered_set<std::size_t> failed_;
    // Asked for and not yet handed back (those whose making started stay
    // here when withdrawn).
    std::unordered_set<std::size_t> asked_;
    // Last, so that it goes first: nothing is handed back once it is gone.
    std::unique_ptr<ThumbnailLoader> loader_;
};

}  // namespace ui
