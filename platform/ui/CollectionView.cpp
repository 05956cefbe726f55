/*
 * Lays out one section of items along x at multiples of the layout's pitch, in a strip as high as
 * the bounds minus the top and bottom insets. It asks the data source for the count, and for cells
 * only for the items that meet the bounds. Cells leaving view are removed and queued by reuse
 * identifier, and dequeueReusableCell reuses them or builds new ones from registered factories.
 * The offset follows inset changes until contentOffsetDidChange reports a move, and is clamped
 * after content-size, bounds-size and inset changes. One selected index is kept apart from the
 * cells and copied onto each cell placed, and a tap selects only when its one tracked touch ends
 * over the item it began on.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

#include "platform/ns/FatalError.h"
#include "platform/ui/Touch.h"

namespace ui {

CollectionView::CollectionView(const cg::Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {
    // A null layout is replaced by a default flow layout. The layout gets a raw back pointer,
    // which the destructor clears.
    layout_->setCollectionView(this);
}

CollectionView::~CollectionView() {
    layout_->setCollectionView(nullptr);
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Setting a data source drops the cells in view, queuing them, so the next layout fills the
    // strip from the new source.
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // Kept here as well, so that didSelectItemAt can be called through the collection-view
    // delegate type.
    delegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

// Cells

void CollectionView::registerCell(CellFactory factory, const std::string& identifier) {
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier,
                                                                        const IndexPath& indexPath) {
    // The frame is computed for both paths: a queued cell is moved to it, and a new cell is built
    // at it.
    const cg::Rect frame = layout_->frameForItem(indexPath.item, stripHeight());
    auto& queue = queues_[identifier];
    if (!queue.empty()) {
        auto cell = std::move(queue.back());
        queue.pop_back();
        // prepareForReuse runs before the new frame is set; the cell keeps the reuse identifier it
        // was given when made.
        cell->prepareForReuse();
        cell->setFrame(frame);
        return cell;
    }
    const auto factory = factories_.find(identifier);
    if (factory == factories_.end())
        ns::fatalError("no cell is registered for the identifier \"" + identifier + "\"");
    auto cell = factory->second(frame);
    // Written before setup, so that enqueue later files the cell under this key.
    cell->reuseIdentifier_ = identifier;
    cell->setup();
    return cell;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
    // A queued cell leaves the view tree; layoutSubviews adds a cell back whenever its superview
    // is not this view.
    cell->removeFromSuperview();
    queues_[cell->reuseIdentifier_].push_back(cell);
}

void CollectionView::reloadData() {
    // Cells are queued before visible_ is cleared, so the next layout asks the data source again
    // for every item in view.
    for (const auto& [item, cell] : visible_) enqueue(cell);
    visible_.clear();
    setNeedsLayout();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) const {
    // Only section 0 exists here.
    if (indexPath.section != 0) return nullptr;
    const auto it = visible_.find(indexPath.item);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [item, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::optional<IndexPath> CollectionView::indexPathForItem(cg::Point point) const {
    const double pitch = layout_->pitch();
    // The index is floor(x / pitch): with pitch 100, x = 250 gives item 2. The item's frame must
    // still contain the point, so a point past the frame but within the pitch finds nothing.
    if (pitch <= 0 || point.x < 0) return std::nullopt;
    const auto item = std::size_t(std::floor(point.x / pitch));
    if (item >= itemCount() || !layout_->frameForItem(item, stripHeight()).contains(point))
        return std::nullopt;
    return IndexPath{0, item};
}

// Layout

double CollectionView::stripHeight() const {
    const EdgeInsets inset = contentInset();
    return bounds().height() - inset.top - inset.bottom;
}

std::size_t CollectionView::itemCount() const {
    const auto dataSource = this->dataSource();
    // The cast is needed because the data source takes a non-const reference.
    return dataSource ? dataSource->numberOfItemsInSection(const_cast<CollectionView&>(*this), 0) : 0;
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const auto keep = weak_from_this().lock();  // the data source may drop the last other owner
    const std::size_t count = itemCount();
    const double height = stripHeight();
    // The content-size override clamps the offset when the size changes, so the range computed
    // below uses the clamped bounds.
    setContentSize(layout_->contentSize(count, height));
    // A bounds-size change also clamps, because the scroll range depends on it; laidOutSize_
    // records the last size handled.
    if (bounds().size != laidOutSize_) {
        laidOutSize_ = bounds().size;
        clampOffset();
    }

    // The items that meet the bounds: i × pitch + width > minX and i × pitch < maxX.
    const cg::Rect visible = bounds();
    const double pitch = layout_->pitch(), width = layout_->itemSize().width;
    std::size_t first = 0, end = count;
    if (pitch > 0) {
        // With pitch 100, width 80 and bounds x 150–470: low = floor(70 / 100) + 1 = 1 and high =
        // ceil(4.7) = 5, so items 1 to 4 show. The clamps keep first within count and end no lower
        // than first, and a pitch of 0 or less shows every item.
        const double low = std::floor((visible.minX() - width) / pitch) + 1;
        const double high = std::ceil(visible.maxX() / pitch);
        first = std::size_t(std::clamp(low, 0.0, double(count)));
        end = std::size_t(std::clamp(high, double(first), double(count)));
    }

    // Cells out of range are queued. Cells still in range only get their frame again, since the
    // strip height may have changed.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < first || it->first >= end) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            it->second->setFrame(layout_->frameForItem(it->first, height));
            ++it;
        }
    }
    const auto dataSource = this->dataSource();
    for (std::size_t item = first; dataSource && item < end; ++item) {
        // Items already shown are not asked for again. A null cell is skipped, and that item is
        // asked for again at the next layout.
        if (visible_.count(item)) continue;
        const IndexPath indexPath{0, item};
        auto cell = dataSource->cellForItemAt(*this, indexPath);
        if (!cell) continue;
        cell->setFrame(layout_->frameForItem(item, height));
        if (cell->superview() != this) addSubview(cell);
        // Each placed cell takes the stored selection, so a selectItem made before loading still
        // shows.
        cell->setSelected(selected_ == indexPath);
        visible_[item] = std::move(cell);
    }
}

// Offset

void CollectionView::placeOffset(cg::Point offset) {
    // The offset is the bounds' origin. An unchanged offset returns without marking layout.
    if (offset == contentOffset()) return;
    setBounds({offset, bounds().size});
    setNeedsLayout();
}

void CollectionView::clampOffset() {
    const cg::Point offset = contentOffset();
    placeOffset({horizontalRange().clamp(offset.x), verticalRange().clamp(offset.y)});
}

void CollectionView::setContentSize(cg::Size size) {
    if (size == contentSize()) return;
    ScrollView::setContentSize(size);
    clampOffset();
}

void CollectionView::setContentInset(const EdgeInsets& inset) {
    if (inset == contentInset()) return;
    ScrollView::setContentInset(inset);
    // Until the offset has been moved, a new inset puts it at (−left, −top): insets of left 16 and
    // top 8 give (−16, −8), and then the clamp applies.
    if (offsetFollowsInset_) placeOffset({0.0 - inset.left, 0.0 - inset.top});
    clampOffset();
    setNeedsLayout();
}

void CollectionView::contentOffsetDidChange() {
    // Any reported move ends following the inset, and nothing here sets it again.
    offsetFollowsInset_ = false;
    setNeedsLayout();
}

// Selection

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return selected_ ? std::vector<IndexPath>{*selected_} : std::vector<IndexPath>{};
}

void CollectionView::showSelection(const std::optional<IndexPath>& indexPath, bool selected) {
    if (!indexPath) return;
    if (const auto cell = cellForItem(*indexPath)) cell->setSelected(selected);
}

void CollectionView::selectItem(std::optional<IndexPath> indexPath, bool /*animated*/) {
    // The old cell is cleared first and then the new one is set, so reselecting the same item
    // leaves it selected. Items out of view are skipped and take the state when they are laid out.
    showSelection(selected_, false);
    selected_ = indexPath;
    showSelection(selected_, true);
}

std::shared_ptr<View> CollectionView::hitTest(cg::Point point, const Event* event) {
    // Any hit inside, a cell's included, returns the collection view itself, so the touch methods
    // below see taps on cells.
    return ScrollView::hitTest(point, event) ? weak_from_this().lock() : nullptr;
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event*) {
    // Only one touch is tracked; while it is alive, new touches are ignored. The item under it may
    // be none.
    if (tapTouch_.lock() || touches.empty()) return;
    tapTouch_ = touches.front();
    tapItem_ = indexPathForItem(touches.front()->location(this));
}

// The tap is judged only where the touch ends, not along its path.
void CollectionView::touchesMoved(const TouchSet&, const Event*) {}

void CollectionView::touchesEnded(const TouchSet& touches, const Event*) {
    const auto touch = tapTouch_.lock();
    if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
    const auto item = tapItem_;
    // Tracking is cleared before any check, so a touch that misses leaves nothing behind for the
    // next one.
    tapTouch_.reset();
    tapItem_.reset();
    // Down on item 2 and up on item 3, or in a gap, selects nothing.
    if (!item || indexPathForItem(touch->location(this)) != item) return;

    const auto keep = weak_from_this().lock();  // the delegate may drop the last other owner
    showSelection(selected_, false);
    selected_ = item;
    showSelection(selected_, true);
    // The delegate is told after the cell states and selected_ are updated.
    if (const auto delegate = this->delegate()) delegate->didSelectItemAt(*this, *item);
}

void CollectionView::touchesCancelled(const TouchSet& touches, const Event*) {
    const auto touch = tapTouch_.lock();
    // A cancelled tracked touch is dropped without selecting; other cancelled touches are ignored.
    if (!touch || std::find(touches.begin(), touches.end(), touch) == touches.end()) return;
    tapTouch_.reset();
    tapItem_.reset();
}

}  // namespace ui
