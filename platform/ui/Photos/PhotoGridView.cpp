/*
 * Lays photos out as square tiles in rows of `columns`, with views only for the rows that meet the
 * visible bounds. Tiles that leave the view go to a spare pool for reuse. Each tile put in view is
 * blanked and then handed to fill_. shownChanged_ hears when the set of shown tiles changes, and a
 * tap reports its index through tapped_.
 */
#include "platform/ui/Photos/PhotoGridView.h"

#include <algorithm>
#include <cmath>

#include "platform/ns/SharedSelf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {
namespace {

constexpr Color emptyTileColor = Color::white(0.9, 1);

}  // namespace

// Tiles

PhotoTile::PhotoTile(const cg::Rect& frame) : Control(frame) {
    // The light gray shows until a thumbnail is set, and it stays behind an unreadable tile.
    setBackgroundColor(emptyTileColor);
    setClipsToBounds(true);
    imageView_ = std::make_shared<ImageView>(bounds());
    imageView_->setContentMode(ContentMode::scaleAspectFill);
    imageView_->setUserInteractionEnabled(false);
    addSubview(imageView_);
    unreadableLabel_ = std::make_shared<Label>();
    unreadableLabel_->setText(unreadableText);
    unreadableLabel_->setFont(Font::systemFont(11));
    unreadableLabel_->setTextColor(Color::systemGray());
    unreadableLabel_->setTextAlignment(TextAlignment::center);
    unreadableLabel_->setHidden(true);
    addSubview(unreadableLabel_);
}

void PhotoTile::setThumbnail(const std::shared_ptr<Image>& thumbnail) { imageView_->setImage(thumbnail); }

void PhotoTile::setUnreadable(bool unreadable) {
    unreadable_ = unreadable;
    unreadableLabel_->setHidden(!unreadable);
    // The image goes, so the label shows on the empty background. Clearing unreadable later does
    // not bring the image back; fill_ has to set it again.
    if (unreadable) imageView_->setImage(nullptr);
}

void PhotoTile::layoutSubviews() {
    imageView_->setFrame(bounds());
    unreadableLabel_->setFrame(bounds());
}

// The grid

PhotoGridView::PhotoGridView(const cg::Rect& frame) : ScrollView(frame) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(Color::white());
}

double PhotoGridView::tileSide(double width) {
    // The width less the gaps between columns, split evenly. It is never negative, so a grid too
    // narrow gives side 0, and indicesInView() then shows nothing.
    return std::max(0.0, (width - spacing * double(columns - 1)) / double(columns));
}

cg::Rect PhotoGridView::frameForTile(std::size_t index) const {
    const double side = tileSide();
    const double row = double(index / columns), column = double(index % columns);
    return {column * (side + spacing), row * (side + spacing), side, side};
}

void PhotoGridView::setCount(std::size_t count) {
    count_ = count;
    retireAll();
    // -1 matches no width, so the next layout recomputes the content size and the frames.
    laidOutWidth_ = -1;
    setNeedsLayout();
}

void PhotoGridView::photosAdded(std::size_t count, std::size_t firstInViewNowAt) {
    const Span shown = indicesInView();
    const bool atTop = contentOffset().y <= -contentInset().top;
    retireAll();
    count_ = count;
    updateContentSize();
    // When the grid is scrolled and something was in view, the offset moves by whole rows so the
    // same photos stay in place. For example, a first photo that moved from row 2 to row 3 shifts
    // the offset one pitch (side + spacing). At the top the offset stays put, so the added photos
    // show.
    if (!atTop && shown.end > shown.first) {
        const auto rowOf = [](std::size_t index) { return double(index / columns); };
        const double moved = rowOf(firstInViewNowAt) - rowOf(shown.first);
        const cg::Point offset = contentOffset();
        setContentOffset({offset.x, offset.y + moved * (tileSide() + spacing)});
    }
    updateTiles();
}

bool PhotoGridView::isStill() const {
    // Still means no finger is on the grid and the offset has not changed for stillTime.
    return panGestureRecognizer()->numberOfTouches() == 0 && ns::Clock::now() >= lastMoved_ + stillTime;
}

PhotoGridView::Span PhotoGridView::indicesInView() const {
    const double side = tileSide();
    if (side <= 0 || count_ == 0) return {};
    const cg::Rect visible = bounds();
    const double pitch = side + spacing;
    // Takes the rows that touch the visible bounds, partial ones included. With pitch 100 and
    // bounds from y 150 to 450, that is rows 1 to 4, so indices columns up to 5 × columns, cut at
    // count_. A bounce above the top clamps to row 0.
    const auto firstRow = std::size_t(std::max(0.0, std::floor(visible.minY() / pitch)));
    const auto endRow = std::size_t(std::max(0.0, std::ceil(visible.maxY() / pitch)));
    return {std::min(count_, firstRow * columns), std::min(count_, endRow * columns)};
}

std::shared_ptr<PhotoTile> PhotoGridView::tileAt(std::size_t index) const {
    const auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second;
}

void PhotoGridView::refill(std::size_t index) {
    if (const auto tile = tileAt(index); tile && fill_) fill_(*tile, index);
}

void PhotoGridView::updateContentSize() {
    const double width = bounds().size.width;
    laidOutWidth_ = width;
    const double side = tileSide();
    const double rows = std::ceil(double(count_) / double(columns));
    // There is no gap after the last row, and no photos give no height.
    setContentSize({width, rows > 0 ? rows * side + (rows - 1) * spacing : 0});
}

void PhotoGridView::layoutSubviews() {
    if (bounds().size.width != laidOutWidth_) {
        updateContentSize();
        for (const auto& [index, tile] : shown_) tile->setFrame(frameForTile(index));
    }
    updateTiles();
}

void PhotoGridView::contentOffsetDidChange() {
    lastMoved_ = ns::Clock::now();
    updateTiles();
}

void PhotoGridView::updateTiles() {
    const auto [first, end] = indicesInView();
    bool changed = false;
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first >= first && it->first < end) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        spare_.push_back(it->second);
        it = shown_.erase(it);
        changed = true;
    }
    for (std::size_t index = first; index < end; ++index) {
        if (shown_.count(index)) continue;
        std::shared_ptr<PhotoTile> tile;
        if (!spare_.empty()) {
            tile = spare_.back();
            spare_.pop_back();
            tile->setFrame(frameForTile(index));
        } else {
            tile = std::make_shared<PhotoTile>(frameForTile(index));
            // A new tile gets the tap target once; a spare tile keeps the target it already has
            // and only moves.
            tile->addTarget(ns::sharedSelf(this), &PhotoGridView::tileTapped,
                            ControlEvents::touchUpInside);
        }
        // Cleared before fill_ runs, so a reused tile never shows its former photo or its
        // unreadable mark.
        tile->setThumbnail(nullptr);
        tile->setUnreadable(false);
        shown_[index] = tile;
        addSubview(tile);
        if (fill_) fill_(*tile, index);
        changed = true;
    }
    // The callback is copied before it runs, so it can replace itself while it is running.
    if (const auto shownChanged = shownChanged_; changed && shownChanged) shownChanged();
}

void PhotoGridView::retireAll() {
    for (auto& [index, tile] : shown_) {
        tile->removeFromSuperview();
        spare_.push_back(tile);
    }
    shown_.clear();
}

void PhotoGridView::tileTapped(Control& tile) {
    for (const auto& [index, shown] : shown_) {
        if (shown.get() != &tile) continue;
        // Copied for the same reason: the tap handler may replace tapped_ while it runs.
        if (const auto tapped = tapped_) tapped(index);
        return;
    }
}

}  // namespace ui
