#include "platform/ui/Photos/PhotoLibraryScreenView.h"

#include <cmath>

#include "platform/ns/MainQueue.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Photos/PhotoGridView.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Photos/ThumbnailCache.h"
#include "platform/ui/Photos/ThumbnailLoader.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {
constexpr double sideMargin = 16;

// Where tapped photos decode, one after another.
ns::WorkerQueue& pickQueue() {
    static ns::WorkerQueue queue;
    return queue;
}
}  // namespace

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
    grid_->setCount(library_.photos().size());
    if (library_.photos().empty()) showMessage("No photos in " + folder);
}

void PhotoLibraryScreenView::setUp() {
    std::weak_ptr<PhotoLibraryScreenView> weak = ns::sharedSelf(this);
    thumbnails_ = std::make_unique<ThumbnailLoader>([weak](std::size_t index, const ImageDecodeResult& thumbnail) {
        if (const auto self = weak.lock()) self->thumbnailArrived(index, thumbnail);
    });
    grid_->setFill([weak](PhotoTile& tile, std::size_t index) {
        if (const auto self = weak.lock()) self->fill(tile, index);
    });
    grid_->setCleared([weak](std::size_t index) {
        if (const auto self = weak.lock()) self->thumbnails_->withdraw(index);
    });
    grid_->setTapped([weak](std::size_t index) {
        if (const auto self = weak.lock()) self->tapped(index);
    });
}

PhotoLibraryScreenView::~PhotoLibraryScreenView() = default;

void PhotoLibraryScreenView::fill(PhotoTile& tile, std::size_t index) {
    if (library_.photos()[index].unreadable) {
        tile.setUnreadable(true);
        return;
    }
    // What the worker needs is taken now, on the main thread: the cache's
    // folder, the photo's path and the size that covers the tile's pixels.
    const auto size = ThumbnailCache::sizeForTile(std::ceil(grid_->tileSide() * Screen::main().scale()));
    thumbnails_->request(index, [cache = ThumbnailCache(PhotoSettings::thumbnailsFolder()), size,
                                 path = library_.photos()[index].path] { return cache.thumbnail(path, size); });
}

void PhotoLibraryScreenView::thumbnailArrived(std::size_t index, const ImageDecodeResult& thumbnail) {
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
    picking_ = std::make_unique<BusyIndicator>(ns::sharedSelf<View>(this),
                                               std::vector<std::shared_ptr<View>>{grid_});
    const std::weak_ptr<PhotoLibraryScreenView> weak =
        ns::sharedSelf(this);
    pickQueue().async([weak, index, path = library_.photos()[index].path] {
        auto photo = PhotoLibrary::decodePick(path);
        ns::MainQueue::shared().async([weak, index, photo = std::move(photo)]() mutable {
            if (const auto self = weak.lock()) self->decoded(index, std::move(photo));
        });
    });
}

void PhotoLibraryScreenView::decoded(std::size_t index, ImageDecodeResult photo) {
    picking_.reset();
    // A photo that fails is marked; one that reads again loses its mark.
    const bool wasUnreadable = library_.photos()[index].unreadable;
    photo = library_.notePick(index, std::move(photo));
    if (library_.photos()[index].unreadable != wasUnreadable) grid_->refill(index);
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
    const cg::Rect below{0, headerHeight, b.size.width, std::max(0.0, b.size.height - headerHeight)};
    grid_->setFrame(below);
    grid_->setContentInset({0, 0, safeAreaInsets().bottom, 0});
    placeMessage(below);
}

}  // namespace ui
