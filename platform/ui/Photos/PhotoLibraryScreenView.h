#pragma once

#include <memory>
#include <string>

#include "platform/ns/MainQueue.h"
#include "platform/ui/Photos/PhotoLibrary.h"
#include "platform/ui/Photos/PhotoListing.h"
#include "platform/ui/Photos/PickerScreenView.h"
#include "platform/ui/Photos/ThumbnailCache.h"

namespace ui {

class BusyIndicator;
class GridThumbnails;
class PhotoGridView;
class PhotoTile;

// The picker's library sheet: a header with Cancel and the title "Photos",
// then the photos of a folder as a grid of thumbnails (PhotoGridView).
//
// The sheet shows at once: the folder is listed off the main thread
// (PhotoListing) and its photos join the grid, newest first, as they are
// found; a batch found while a finger is on the grid or it still moves
// waits until it is still, and then keeps the row in view in its place
// (PhotoGridView::photosAdded). Until the first photos come, past a moment
// the grid shows that it is busy; with no photo at all, a line names the
// folder.
//
// The thumbnails of the tiles in view are made off the main thread through
// the desktop's thumbnail cache at the size that covers a tile's pixels,
// and fill in as they arrive; while the grid is idle, those of about a
// screen of tiles below and above it are made and kept too, so that a
// scroll finds them (GridThumbnails). A photo whose thumbnail cannot be
// made is marked unreadable. A tapped photo is decoded on a worker, the
// grid taking no taps meanwhile, and handed over on the main queue; one
// that does not decode is marked unreadable and nothing is handed over.
// Going, the sheet stops the listing and drops the thumbnails not yet made.
class PhotoLibraryScreenView : public PickerScreenView {
public:
    static constexpr double headerHeight = 56;
    static constexpr const char* titleText = "Photos";

    // The cache size of the thumbnails of a grid `gridWidth` points wide
    // on the main screen: the one that covers a tile's pixels.
    static ThumbnailCache::Size thumbnailSize(double gridWidth);

    PhotoLibraryScreenView(const cg::Rect& frame, const std::string& folder);
    ~PhotoLibraryScreenView() override;

    const PhotoLibrary& library() const { return library_; }
    const std::shared_ptr<PhotoGridView>& grid() const { return grid_; }

    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    void found(PhotoListing::Batch batch);
    void listingEnded();
    // Adds the photos found to the grid if it is still, else tries again
    // once it has had time to come to rest.
    void addFound();
    // Runs addFound after `delay`, unless it is already due to run.
    void addFoundAfter(ns::TimeInterval delay);
    void fill(PhotoTile& tile, std::size_t index);
    void shownChanged();
    void thumbnailArrived(std::size_t id, const ImageDecodeResult& thumbnail);
    void tapped(std::size_t index);
    void decoded(std::size_t id, ImageDecodeResult photo);

    PhotoLibrary library_;
    std::unique_ptr<GridThumbnails> thumbnails_;
    std::unique_ptr<PhotoListing> listing_;
    // Found and not yet in the grid.
    PhotoListing::Batch waiting_;
    ns::WorkItemPtr adding_;
    bool listingDone_ = false;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<PhotoGridView> grid_;
    // Until the first photos are in the grid.
    std::unique_ptr<BusyIndicator> listingBusy_;
    // While a tapped photo decodes.
    std::unique_ptr<BusyIndicator> picking_;
};

}  // namespace ui
