/*
 * Runs the library sheet: setUp wires the grid's callbacks, the thumbnail maker and the folder
 * listing to this view. Found batches collect in waiting_ and join the library and the grid in a
 * later main-queue turn, only once the grid is still. Each change of the tiles in view asks
 * GridThumbnails for their thumbnails, which return through thumbnailArrived. A tap decodes its
 * photo on a worker queue, and decoded updates the photo's mark on the main queue.
 */
#include "platform/ui/Photos/PhotoLibraryScreenView.h"

#include <cmath>

#include "platform/ns/SharedSelf.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Photos/GridThumbnails.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {
constexpr double sideMargin = 16;

// Where tapped photos decode, one after another.
ns::WorkerQueue& pickQueue() {
    // A function-local static, so every sheet shares one queue, made on first use.
    static ns::WorkerQueue queue;
    return queue;
}
}  // namespace

ThumbnailCache::Size PhotoLibraryScreenView::thumbnailSize(double gridWidth) {
    // Points times the screen's scale gives pixels, rounded up so the thumbnail is never smaller
    // than the tile: a 96.4-point tile at scale 2 asks for 193 pixels.
    return ThumbnailCache::sizeForTile(std::ceil(PhotoGridView::tileSide(gridWidth) * Screen::main().scale()));
}

PhotoLibraryScreenView::PhotoLibraryScreenView(const cg::Rect& frame, const std::string& folder)
    : PickerScreenView(frame, Color::systemBlue(), Color::systemGray()), library_(folder) {
    setBackgroundColor(Color::white());
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(titleText);
    titleLabel_->setFont(Font::systemFont(17, FontWeight::semibold));
    addSubview(titleLabel_);
    separator_ = std::make_shared<View>();
    separator_->setBackgroundColor(Color::white(0.78, 1));
    addSubview(separator_);
    grid_ = std::make_shared<PhotoGridView>(bounds());
    insertSubview(grid_, 0);
}

void PhotoLibraryScreenView::setUp() {
    // The thumbnails and the listing call back only while they live, and
    // this screen owns them.
    thumbnails_ = std::make_unique<GridThumbnails>(
        [this](std::size_t id) -> GridThumbnails::Make {
            // What the worker needs is taken now, on the main thread: the
            // cache's folder, the photo's path and the size covering a tile.
            return [cache = ThumbnailCache(PhotoSettings::thumbnailsFolder()), size = thumbnailSize(grid_->bounds().size.width),
                    path = library_.photos()[*library_.indexOf(id)].path] { return cache.thumbnail(path, size); };
        },
        [this](std::size_t id, const ImageDecodeResult& thumbnail) { thumbnailArrived(id, thumbnail); });
    // The grid's callbacks hold the sheet only weakly, since the sheet owns the grid and a strong
    // capture would keep both alive; once the sheet is gone they do nothing.
    std::weak_ptr<PhotoLibraryScreenView> weak = ns::sharedSelf(this);
    grid_->setFill([weak](PhotoTile& tile, std::size_t index) {
        if (const auto self = weak.lock()) self->fill(tile, index);
    });
    grid_->setShownChanged([weak] {
        if (const auto self = weak.lock()) self->shownChanged();
    });
    grid_->setTapped([weak](std::size_t index) {
        if (const auto self = weak.lock()) self->tapped(index);
    });
    listingBusy_ = std::make_unique<BusyIndicator>(ns::sharedSelf<View>(this), std::vector<std::shared_ptr<View>>{grid_});
    listing_ = std::make_unique<PhotoListing>(
        library_.folder(), [this](PhotoListing::Batch batch) { found(std::move(batch)); }, [this] { listingEnded(); });
}

PhotoLibraryScreenView::~PhotoLibraryScreenView() {
    if (adding_) adding_->cancel();
}

void PhotoLibraryScreenView::found(PhotoListing::Batch batch) {
    waiting_.insert(waiting_.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
    // In a later turn: the batches that have come by then join the grid at
    // once, each merge costing one pass over the photos.
    addFoundAfter(0);
}

void PhotoLibraryScreenView::addFoundAfter(ns::TimeInterval delay) {
    // Only one merge is pending at a time, so batches arriving before it runs are merged together.
    if (adding_) return;
    std::weak_ptr<PhotoLibraryScreenView> weak = ns::sharedSelf(this);
    adding_ = std::make_shared<ns::WorkItem>([weak] {
        if (const auto self = weak.lock()) {
            // Cleared before addFound runs, so that addFound can schedule a retry.
            self->adding_.reset();
            self->addFound();
        }
    });
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + delay, adding_);
}

void PhotoLibraryScreenView::addFound() {
    if (waiting_.empty()) return;
    // The grid takes photos only while still; otherwise the merge is tried again after stillTime,
    // and again until it is still.
    if (!grid_->isStill()) {
        addFoundAfter(PhotoGridView::stillTime);
        return;
    }
    const PhotoGridView::Span shown = grid_->indicesInView();
    const auto& photos = library_.photos();
    // The first tile in view is remembered by id, since the merge changes its index; with no tile
    // in view the id is 0.
    const std::size_t firstId = shown.end > shown.first ? photos[shown.first].id : 0;
    const bool hadPhotos = !photos.empty();
    library_.add(std::exchange(waiting_, {}));
    listingBusy_.reset();
    // `photos` refers to the library's list, so it already holds the merged count. Example: the
    // first photo in view stood at 20 and 5 newer photos merged ahead of it, so indexOf gives 25
    // and the grid keeps that row in place; a library that was empty starts at 0.
    grid_->photosAdded(photos.size(), hadPhotos ? *library_.indexOf(firstId) : 0);
}

void PhotoLibraryScreenView::listingEnded() {
    // Photos found or still waiting will be shown, so the message appears only when the listing
    // found none.
    if (!library_.photos().empty() || !waiting_.empty()) return;
    listingBusy_.reset();
    showMessage("No photos in " + library_.folder());
}

void PhotoLibraryScreenView::fill(PhotoTile& tile, std::size_t index) {
    const PhotoLibrary::Photo& photo = library_.photos()[index];
    tile.setUnreadable(photo.unreadable);
    // An unreadable photo gets no thumbnail; one made later reaches the tile through
    // thumbnailArrived.
    tile.setThumbnail(photo.unreadable ? nullptr : thumbnails_->kept(photo.id));
}

void PhotoLibraryScreenView::shownChanged() {
    // About a screen of tiles below and above the view, nearest first, the
    // one below before the one above at each distance.
    const auto [first, end] = grid_->indicesInView();
    const auto& photos = library_.photos();
    std::vector<std::size_t> inView, around;
    const auto add = [&](std::vector<std::size_t>& ids, std::size_t index) {
        // Unreadable photos are left out of both lists, so no thumbnail is asked for them.
        if (!photos[index].unreadable) ids.push_back(photos[index].id);
    };
    for (std::size_t index = first; index < end; ++index) add(inView, index);
    // Example: with tiles 40 to 59 in view and 100 photos, the order is 60, 39, 61, 38 and so on
    // for 20 steps; step < first keeps first - 1 - step from wrapping below zero.
    for (std::size_t step = 0; step < end - first; ++step) {
        if (end + step < photos.size()) add(around, end + step);
        if (step < first) add(around, first - 1 - step);
    }
    thumbnails_->show(std::move(inView), std::move(around));
}

void PhotoLibraryScreenView::thumbnailArrived(std::size_t id, const ImageDecodeResult& thumbnail) {
    const std::size_t index = *library_.indexOf(id);
    // The mark stays in the library even when the tile has scrolled away, so a later fill shows
    // it.
    if (!thumbnail) library_.markUnreadable(index);
    const auto tile = grid_->tileAt(index);
    if (!tile) return;
    tile->setUnreadable(!thumbnail);
    tile->setThumbnail(thumbnail.image);
}

void PhotoLibraryScreenView::tapped(std::size_t index) {
    // The photo decodes on a worker; meanwhile the grid takes no taps, so a
    // tap picks one photo.
    if (picking_ || index >= library_.photos().size()) return;
    picking_ = std::make_unique<BusyIndicator>(ns::sharedSelf<View>(this), std::vector<std::shared_ptr<View>>{grid_});
    const std::weak_ptr<PhotoLibraryScreenView> weak = ns::sharedSelf(this);
    const PhotoLibrary::Photo& photo = library_.photos()[index];
    // The id and a copy of the path go to the worker, since a merge may move the photo's index
    // before the result returns.
    pickQueue().async([weak, id = photo.id, path = photo.path] {
        auto decoded = PhotoLibrary::decodePick(path);
        ns::MainQueue::shared().async([weak, id, decoded = std::move(decoded)]() mutable {
            if (const auto self = weak.lock()) self->decoded(id, std::move(decoded));
        });
    });
}

void PhotoLibraryScreenView::decoded(std::size_t id, ImageDecodeResult photo) {
    picking_.reset();
    // A photo that fails is marked; one that reads again loses its mark.
    const std::size_t index = *library_.indexOf(id);
    const bool wasUnreadable = library_.photos()[index].unreadable;
    photo = library_.notePick(index, std::move(photo));
    // When the mark flipped, the kept thumbnail is forgotten, the tile refilled and the thumbnails
    // asked for again, so a photo that reads again gets one.
    if (library_.photos()[index].unreadable != wasUnreadable) {
        thumbnails_->forget(id);
        grid_->refill(index);
        shownChanged();
    }
    if (photo) pick(photo.image);
}

void PhotoLibraryScreenView::layoutSubviews() {
    const cg::Rect b = bounds();
    const cg::Size cancel = cancelButton()->intrinsicContentSize();
    cancelButton()->setFrame({sideMargin, 0, cancel.width, headerHeight});
    const cg::Size title = titleLabel_->intrinsicContentSize();
    titleLabel_->setFrame({(b.size.width - title.width) / 2, (headerHeight - title.height) / 2, title.width,
                           title.height});
    separator_->setFrame({0, headerHeight, b.size.width, 0.5});
    // The grid fills everything below the header; its height is held at zero or more for a view
    // shorter than the header.
    const cg::Rect below{0, headerHeight, b.size.width, std::max(0.0, b.size.height - headerHeight)};
    grid_->setFrame(below);
    // A bottom inset equal to the safe area lets the last row scroll clear of it.
    grid_->setContentInset({0, 0, safeAreaInsets().bottom, 0});
    placeMessage(below);
}

}  // namespace ui
