#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class CollectionView;

// An item's place: its section and its index in the section.
struct IndexPath {
    std::size_t section = 0;
    std::size_t item = 0;
    constexpr auto operator<=>(const IndexPath&) const = default;
};

// Where a collection view's items come from. Both questions are asked
// while the collection view lays itself out, for the items in view.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual std::size_t numberOfItemsInSection(CollectionView& collectionView, std::size_t section) = 0;
    // A cell from dequeueReusableCell, filled for the item.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& collectionView,
                                                              const IndexPath& indexPath) = 0;
};

// What a collection view tells its delegate, besides what a scroll view does.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItemAt(CollectionView& /*collectionView*/, const IndexPath& /*indexPath*/) {}
};

// A scroll view that shows one section of items, as cells, where its flow
// layout puts them (see CollectionViewFlowLayout).
//
// Offset. It starts at (−left inset, −top inset) and follows every change of
// the content inset until a drag or code moves it, so a strip first shows
// its first item at the left inset. After a change of the content size, of
// the bounds' size or of the inset, the offset is brought into the scroll
// range.
//
// Cells. Each layout asks the data source for the number of items and for
// a cell for each item that has come into view; cells that have left the
// view go to a queue of their reuse identifier. dequeueReusableCell hands
// out a queued cell after its prepareForReuse, or else a new one made by
// the identifier's factory with the item's frame and then set up.
//
// Selection: one item at most. A tap (a touch that lifts over the item it
// came down on, without turning into a drag of the strip) sets the old
// selected cell's state to false and the tapped cell's to true, even when
// they are the same cell, and then tells the delegate. selectItem selects
// in code, at any time (before anything is loaded or laid out, or while the
// collection view is out of the view tree), and calls nothing. Every cell
// handed out takes the stored state.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const cg::Rect& frame)>;

    CollectionView(const cg::Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return layout_; }

    // Held weakly.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void registerCell(CellFactory factory, const std::string& identifier);
    template <class Cell>
    void registerCell(const std::string& identifier) {
        registerCell([](const cg::Rect& frame) { return std::make_shared<Cell>(frame); }, identifier);
    }
    // Stops the program for an identifier that was never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier,
                                                            const IndexPath& indexPath);
    // Asks the data source again at the next layout; the cells in view are queued.
    void reloadData();

    // The cell showing an item, while it is in view.
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    // The item under `point` (in the collection view's coordinates).
    std::optional<IndexPath> indexPathForItem(cg::Point point) const;

    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // Never scrolls; `animated` changes nothing here.
    void selectItem(std::optional<IndexPath> indexPath, bool animated);

    void setContentSize(cg::Size size) override;
    void setContentInset(const EdgeInsets& inset) override;
    void layoutSubviews() override;
    // The collection view takes the touches that land on its cells.
    std::shared_ptr<View> hitTest(cg::Point point, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    void contentOffsetDidChange() override;

private:
    double stripHeight() const;
    std::size_t itemCount() const;
    // Brings the offset into the range, without ending a drag's or a glide's motion.
    void clampOffset();
    void placeOffset(cg::Point offset);
    void showSelection(const std::optional<IndexPath>& indexPath, bool selected);
    void enqueue(const std::shared_ptr<CollectionViewCell>& cell);

    std::shared_ptr<CollectionViewFlowLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> queues_;
    std::map<std::size_t, std::shared_ptr<CollectionViewCell>> visible_;
    std::optional<IndexPath> selected_;
    bool offsetFollowsInset_ = true;
    cg::Size laidOutSize_;
    // The touch that may become a tap, and the item it came down on.
    std::weak_ptr<Touch> tapTouch_;
    std::optional<IndexPath> tapItem_;
};

}  // namespace ui
