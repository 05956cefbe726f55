/*
 * Keeps a photo grid's thumbnails by id and decides what the loader is asked for. show() sets the
 * ids in view and around them and drops the rest. askForMore() gives the tiles in view every lane
 * and gives the tiles around only the spare lanes, once the view has its thumbnails. arrivedFor(),
 * called back by the loader, records each result, reports it and asks again.
 */
#include "platform/ui/Photos/GridThumbnails.h"

#include <algorithm>

namespace ui {

GridThumbnails::GridThumbnails(MakeFor makeFor, Arrived arrived, std::size_t lanes)
    : makeFor_(std::move(makeFor)),
      arrived_(std::move(arrived)),
      aroundLanes_(std::max<std::size_t>(1, std::clamp<std::size_t>(lanes, 1, ThumbnailLoader::maxLanes) - 1)),
      loader_(std::make_unique<ThumbnailLoader>(
          [this](std::size_t id, const ImageDecodeResult& result) { arrivedFor(id, result); }, lanes)) {}

std::shared_ptr<Image> GridThumbnails::kept(std::size_t id) const {
    const auto it = kept_.find(id);
    return it == kept_.end() ? nullptr : it->second;
}

void GridThumbnails::show(std::vector<std::size_t> inView, std::vector<std::size_t> around) {
    inView_ = std::move(inView);
    around_ = std::move(around);
    reach_.clear();
    reach_.insert(inView_.begin(), inView_.end());
    reach_.insert(around_.begin(), around_.end());
    std::erase_if(kept_, [&](const auto& entry) { return !reach_.contains(entry.first); });
    std::erase_if(failed_, [&](std::size_t id) { return !reach_.contains(id); });
    // Only withdrawals that succeed leave asked_; a request whose making has started stays there
    // until arrivedFor() hands it back.
    std::erase_if(asked_, [&](std::size_t id) { return !reach_.contains(id) && loader_->withdraw(id); });
    askForMore();
}

void GridThumbnails::forget(std::size_t id) {
    kept_.erase(id);
    failed_.erase(id);
}

void GridThumbnails::ask(std::size_t id) {
    asked_.insert(id);
    loader_->request(id, makeFor_(id));
}

void GridThumbnails::askForMore() {
    const std::unordered_set<std::size_t> inView(inView_.begin(), inView_.end());
    bool missing = false, waiting = false;
    for (const std::size_t id : inView_) {
        // missing means a tile in view has neither a result nor a request; waiting means a tile in
        // view still has a request out.
        missing = missing || (!isSettled(id) && !asked_.contains(id));
        waiting = waiting || asked_.contains(id);
    }
    if (missing) {
        // The tiles in view go before any other: what was asked for the
        // others and has not started is withdrawn (and asked again later).
        std::erase_if(asked_, [&](std::size_t id) { return !inView.contains(id) && loader_->withdraw(id); });
        for (const std::size_t id : inView_)
            if (!isSettled(id) && !asked_.contains(id)) ask(id);
        return;
    }
    if (waiting) return;
    // Idle: the tiles around, nearest first, leaving one lane free.
    for (const std::size_t id : around_) {
        // asked_ counts every request still out, withdrawn ones that have started included, so the
        // tiles around only take the lanes left. With aroundLanes_ at 3 and nothing out, the first
        // three unsettled ids around are asked.
        if (asked_.size() >= aroundLanes_) break;
        if (!isSettled(id) && !asked_.contains(id)) ask(id);
    }
}

void GridThumbnails::arrivedFor(std::size_t id, const ImageDecodeResult& result) {
    asked_.erase(id);
    // A result for an id that has left the view and its surroundings is not kept, though the
    // callback still hears of it. The lane it frees is then refilled.
    if (reach_.contains(id)) {
        if (result) {
            kept_[id] = result.image;
        } else {
            failed_.insert(id);
        }
    }
    if (arrived_) arrived_(id, result);
    askForMore();
}

}  // namespace ui
