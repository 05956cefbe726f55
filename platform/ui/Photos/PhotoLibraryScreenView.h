#pragma once

#include <memory>
#include <string>

#include "platform/ui/Photos/PhotoLibrary.h"
#include "platform/ui/Photos/PickerScreenView.h"

namespace ui {

class BusyIndicator;
class PhotoGridView;
class PhotoTile;
class ThumbnailLoader;

// The picker's library sheet: a header with Cancel and the title "Photos",
// then the photos of a folder as a grid of thumbnails (PhotoGridView). The
// grid shows at once; the thumbnails of the tiles in view are made off the
// main thread, newest first, through the desktop's thumbnail cache at the
// size that covers a tile's pixels, and fill in as they arrive. A photo
// whose thumbnail cannot be made is marked unreadable. A tapped photo is
// decoded on a worker, the grid taking no taps meanwhile, and handed over on
// the main queue; one that does not decode is marked unreadable and nothing
// is handed over. With no photo, a line names the folder. Going, the sheet
// drops the thumbnails not yet made.
class PhotoLibraryScreenView : public PickerScreenView {
public:
    static constexpr double headerHeight = 56;
    static constexpr const char* titleText = "Photos";

    PhotoLibraryScreenView(const cg::Rect& frame, const std::string& folder);
    ~PhotoLibraryScreenView() override;

    const PhotoLibrary& library() const { return library_; }
    const std::shared_ptr<PhotoGridView>& grid() const { return grid_; }

    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    void fill(PhotoTile& tile, std::size_t index);
    void thumbnailArrived(std::size_t index, const ImageDecodeResult& thumbnail);
    void tapped(std::size_t index);
    void decoded(std::size_t index, ImageDecodeResult photo);

    PhotoLibrary library_;
    std::unique_ptr<ThumbnailLoader> thumbnails_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<PhotoGridView> grid_;
    // While a tapped photo decodes.
    std::unique_ptr<BusyIndicator> picking_;
};

}  // namespace ui
