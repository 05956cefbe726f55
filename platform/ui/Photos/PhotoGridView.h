#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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
// gives it its photo (where the thumbnail is asked for), and a tile that
// leaves the view is told to `cleared` and kept for reuse. A tap on a tile
// (not a drag of the grid) calls `tapped` with the tile's index.
class PhotoGridView : public ScrollView {
public:
    static constexpr std::size_t columns = 4;
    static constexpr double spacing = 2;
    using Fill = std::function<void(PhotoTile& tile, std::size_t index)>;
    using Tapped = std::function<void(std::size_t index)>;
    using Cleared = std::function<void(std::size_t index)>;

    explicit PhotoGridView(const cg::Rect& frame);

    // Sets how many photos there are and shows them from the top.
    void setCount(std::size_t count);
    std::size_t count() const { return count_; }
    void setFill(Fill fill) { fill_ = std::move(fill); }
    void setTapped(Tapped tapped) { tapped_ = std::move(tapped); }
    void setCleared(Cleared cleared) { cleared_ = std::move(cleared); }

    // A tile's side for the present width.
    double tileSide() const;
    cg::Rect frameForTile(std::size_t index) const;
    // The tile showing `index`, while it is in view.
    std::shared_ptr<PhotoTile> tileAt(std::size_t index) const;
    // Gives the tile showing `index` its photo again, if it is in view.
    void refill(std::size_t index);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    void updateTiles();
    // Takes the tile showing `index` out of view, keeping it for reuse.
    void retire(std::size_t index, const std::shared_ptr<PhotoTile>& tile);
    void tileTapped(Control& tile);

    std::size_t count_ = 0;
    Fill fill_;
    Tapped tapped_;
    Cleared cleared_;
    std::map<std::size_t, std::shared_ptr<PhotoTile>> shown_;
    std::vector<std::shared_ptr<PhotoTile>> spare_;
    double laidOutWidth_ = -1;
};

}  // namespace ui
