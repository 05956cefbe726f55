#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ns/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class Image;
class ImageView;
class Label;

// One square of a photo grid: a thumbnail filling it (cropped to the
// square), or, for a photo that cannot be read, a grey square saying so.
class PhotoTile : public Control {
public:
    static constexpr const char* unreadableText = "Unreadable";

    explicit PhotoTile(const cg::Rect& frame);

    // Shows `thumbnail` (upright, as image views do); none shows an empty square.
    void setThumbnail(const std::shared_ptr<Image>& thumbnail);
    void setUnreadable(bool unreadable);
    bool isUnreadable() const { return unreadable_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> unreadableLabel_;
    bool unreadable_ = false;
};

// A vertically scrolling grid of photo tiles, `columns` to a row, 2 points
// apart. Only the tiles in view exist: as a tile comes into view `fill`
// gives it its photo (where the thumbnail is asked for), a tile that leaves
// the view is kept for reuse, and `shownChanged` runs once the tiles in view
// have changed. A tap on a tile (not a drag of the grid) calls `tapped` with
// the tile's index.
//
// Photos may be added while the grid shows (photosAdded): they are put in
// place without moving what the user looks at. The grid shows its top still
// at its top; scrolled down, it keeps the first row in view on screen by
// moving its offset by the rows its first photo moved down. A caller
// adds photos only while the grid isStill, never under a finger or while it
// glides.
class PhotoGridView : public ScrollView {
public:
    static constexpr std::size_t columns = 4;
    static constexpr double spacing = 2;
    // How long the offset must not have moved for the grid to be still.
    static constexpr ns::TimeInterval stillTime = 0.1;
    using Fill = std::function<void(PhotoTile& tile, std::size_t index)>;
    using Tapped = std::function<void(std::size_t index)>;
    using ShownChanged = std::function<void()>;
    // The indices [first, end) of the tiles in view.
    struct Span {
        std::size_t first = 0, end = 0;
    };

    explicit PhotoGridView(const cg::Rect& frame);

    // Sets how many photos there are and shows them from the top.
    void setCount(std::size_t count);
    // Takes `count` photos after photos were added among those there; the
    // photo that was first in view now stands at `firstInViewNowAt`. Every
    // tile in view is filled again.
    void photosAdded(std::size_t count, std::size_t firstInViewNowAt);
    std::size_t count() const { return count_; }
    void setFill(Fill fill) { fill_ = std::move(fill); }
    void setTapped(Tapped tapped) { tapped_ = std::move(tapped); }
    void setShownChanged(ShownChanged shownChanged) { shownChanged_ = std::move(shownChanged); }

    // Whether no finger is on the grid and its offset has not moved for
    // stillTime.
    bool isStill() const;

    // A tile's side for a grid `width` points wide.
    static double tileSide(double width);
    // A tile's side for the present width.
    double tileSide() const { return tileSide(bounds().size.width); }
    cg::Rect frameForTile(std::size_t index) const;
    Span indicesInView() const;
    // The tile showing `index`, while it is in view.
    std::shared_ptr<PhotoTile> tileAt(std::size_t index) const;
    // Gives the tile showing `index` its photo again, if it is in view.
    void refill(std::size_t index);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void updateContentSize();
    void updateTiles();
    // Takes every tile out of view, keeping them for reuse.
    void retireAll();
    void tileTapped(Control& tile);

    std::size_t count_ = 0;
    Fill fill_;
    Tapped tapped_;
    ShownChanged shownChanged_;
    std::map<std::size_t, std::shared_ptr<PhotoTile>> shown_;
    std::vector<std::shared_ptr<PhotoTile>> spare_;
    double laidOutWidth_ = -1;
    ns::TimeInterval lastMoved_ = -1e9;
};

}  // namespace ui
