/*
 * Drives a box that a touch resizes through a registered thumb or moves by its body. beginTracking
 * records the touch, the box's frame and what is held. continueTracking builds a candidate frame
 * from those records and the finger's total move, and passes it through accepts. updateLayerFrames
 * turns position and contentSize into layer geometry and calls the subclass's placeOutline.
 * trackingDidEnd clears every record and held flag.
 */
#include "Quillmoren/Controls/ResizableOutlineControl.h"

#include <algorithm>

namespace quillmoren {

template <class ContentLayer>
ResizableOutlineControl<ContentLayer>::ResizableOutlineControl(const cg::Rect& frame,
                                                               cg::Size defaultContentSize)
    : LimitControl(frame),
      contentSize(defaultContentSize),
      lineColor(accentColor()),
      contentLayer(std::make_shared<ContentLayer>()),
      defaultContentSize_(defaultContentSize) {
    // Flexible width and height let the control follow its superview; layoutSubviews then places
    // the box again at the same stored fraction.
    setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    layer()->addSublayer(contentLayer);
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::addThumb(const Thumb& thumb) {
    thumbs_.push_back(thumb);
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::setLeastSize(double width, double heightAbove) {
    leastWidth_ = width;
    leastHeightAbove_ = heightAbove;
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::setHighlight(OutlineHighlight& highlight) {
    highlight_ = &highlight;
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::reset() {
    position = {0.5, 0.5};
    updateLayerFrames();
    contentSize = defaultContentSize_;
    updateLayerFrames();
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::pullInsideLimit() {
    // When no clamped position comes back, the box stays where it was.
    position = positionInsideLimit(contentLayer->frame()).value_or(position);
    updateLayerFrames();
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::updateLayerFrames() {
    withoutAnimation([&] {
        // pointOfFraction turns the stored fraction into a point; fractionOfBounds in
        // continueTracking is its inverse.
        contentLayer->setPosition(pointOfFraction(position));
        contentLayer->setBounds({0, 0, contentSize.width, contentSize.height});
        placeOutline(contentSize.width, contentSize.height);
    });
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::layoutSubviews() {
    LimitControl::layoutSubviews();
    updateLayerFrames();
}

template <class ContentLayer>
bool ResizableOutlineControl<ContentLayer>::pointInside(cg::Point point, const ui::Event*) const {
    // Touches outside the box's frame are not claimed, so they reach whatever lies beneath.
    return contentLayer->frame().contains(point);
}

template <class ContentLayer>
bool ResizableOutlineControl<ContentLayer>::beginTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    initialLocation = location;
    initialFrame = contentLayer->frame();
    const auto onThumb = [&](const Thumb& thumb) {
        // Each thumb is tested in its own coordinates, converted from the control's layer.
        return thumb.layer->contains(thumb.layer->convertFrom(location, layer().get()));
    };
    // The first thumb hit wins and sets its flag through the stored pointer. A touch on neither a
    // thumb nor the box starts no tracking, shows no tint and sends nothing.
    if (const auto thumb = std::find_if(thumbs_.begin(), thumbs_.end(), onThumb); thumb != thumbs_.end())
        *thumb->held = true;
    else if (initialFrame.contains(location))
        draggingForm = true;
    else
        return false;
    if (highlight_) highlight_->showHighlight();
    sendActions(ui::ControlEvents::editingDidBegin);
    return true;
}

template <class ContentLayer>
bool ResizableOutlineControl<ContentLayer>::continueTracking(const ui::Touch& touch, const ui::Event*) {
    const cg::Point location = locationInCanvas(touch);
    const double dx = location.x - initialLocation.x;
    const double dy = location.y - initialLocation.y;
    const auto [x, y] = initialFrame.origin;
    const auto [w, h] = initialFrame.size;
    cg::Rect candidate;
    if (const Thumb* thumb = heldThumb()) {
        if (!thumb->edge) {
            // Example: a 100-wide box at x 20, knob dragged 10 right, gives x 10 and width 120, so
            // the centre stays at x 70.
            candidate = {x - dx, y - dy, w + 2 * dx, h + 2 * dy};
        } else {
            switch (*thumb->edge) {
                case EdgeThumbs::Edge::top:
                    // Dragging the top thumb down by 10 moves y down 10 and shrinks the height by
                    // 20, pulling the bottom up to match.
                    candidate = {x, y + dy, w, h - 2 * dy};
                    break;
                case EdgeThumbs::Edge::bottom:
                    candidate = {x, y - dy, w, h + 2 * dy};
                    break;
                case EdgeThumbs::Edge::left:
                    candidate = {x + dx, y, w - 2 * dx, h};
                    break;
                case EdgeThumbs::Edge::right:
                    candidate = {x - dx, y, w + 2 * dx, h};
                    break;
            }
        }
    } else if (draggingForm) {
        candidate = initialFrame.offsetBy(dx, dy);
    } else {
        return false;
    }
    // contentSize and position are written only here. A thumb drag that fails accepts leaves both
    // untouched, and the placement below redraws the same box.
    if (accepts(candidate)) {
        contentSize = candidate.size;
        position = fractionOfBounds({candidate.midX(), candidate.midY()});
    } else if (draggingForm) {
        position = positionInsideLimit(candidate).value_or(position);
    }
    updateLayerFrames();
    sendActions(ui::ControlEvents::valueChanged);
    return true;
}

template <class ContentLayer>
auto ResizableOutlineControl<ContentLayer>::heldThumb() const -> const Thumb* {
    for (const Thumb& thumb : thumbs_)
        if (*thumb.held) return &thumb;
    return nullptr;
}

template <class ContentLayer>
bool ResizableOutlineControl<ContentLayer>::accepts(const cg::Rect& candidate) const {
    const auto usable = usableLimitRect();
    // Without a usable limit rectangle every candidate is refused, so thumbs resize nothing and a
    // drag falls through to the clamp.
    if (!usable) return false;
    const cg::Rect& limit = *usable;
    // Example: with leastHeightAbove_ 50, a box 50 high is refused and 50.1 passes; a box whose
    // left edge lies on the limit's left edge is refused.
    return candidate.minX() > limit.minX() && candidate.maxX() <= limit.maxX() &&
           candidate.minY() >= limit.minY() && candidate.maxY() <= limit.maxY() &&
           candidate.size.width >= leastWidth_ && candidate.size.height > leastHeightAbove_;
}

template <class ContentLayer>
void ResizableOutlineControl<ContentLayer>::trackingDidEnd() {
    initialLocation = {0, 0};
    initialFrame = cg::Rect::zero();
    // Every registered thumb's flag is cleared, not only the held one.
    for (const Thumb& thumb : thumbs_) *thumb.held = false;
    draggingForm = false;
    if (highlight_) highlight_->fadeHighlight();
}

// Only these two layer types are instantiated; the header's extern declarations stop other files
// from instantiating them again.
template class ResizableOutlineControl<ca::Layer>;
template class ResizableOutlineControl<ca::ShapeLayer>;

}  // namespace quillmoren
