#pragma once

#include <memory>

namespace ui {

class LayoutConstraint;
class LayoutItem;

// The edges, centres and sizes of a view or a layout guide. Layout is left
// to right only, so leading is the left edge and trailing the right.
enum class LayoutAttribute { leading, trailing, top, bottom, centerX, centerY, width, height };

// One attribute of one view or guide, from which constraints are made.
// Anchors are typed by axis: an x anchor only meets x anchors, a y anchor y
// anchors, and a dimension other dimensions, so a constraint between a
// horizontal and a vertical position does not compile. Every constraint is
// an equality with multiplier 1, required, and inactive until activated.
class LayoutAnchor {
public:
    const std::shared_ptr<LayoutItem>& item() const { return item_; }
    LayoutAttribute attribute() const { return attribute_; }

protected:
    LayoutAnchor(std::shared_ptr<LayoutItem> item, LayoutAttribute attribute)
        : item_(std::move(item)), attribute_(attribute) {}
    // this = other + constant
    std::shared_ptr<LayoutConstraint> makeConstraint(const LayoutAnchor& other, double constant) const;

private:
    std::shared_ptr<LayoutItem> item_;
    LayoutAttribute attribute_;
};

// A position on one axis; `Axis` keeps x and y anchors apart. Positions on
// one axis mix freely (`trailing = guide.centerX − 16`,
// `leading = icon.trailing + 10`).
template <class Axis>
class LayoutAxisAnchor : public LayoutAnchor {
public:
    LayoutAxisAnchor(std::shared_ptr<LayoutItem> item, LayoutAttribute attribute)
        : LayoutAnchor(std::move(item), attribute) {}
    // this = anchor + constant
    std::shared_ptr<LayoutConstraint> constraint(const LayoutAxisAnchor& anchor, double constant = 0) const {
        return makeConstraint(anchor, constant);
    }
};

// Leading, trailing and centre x.
using LayoutXAxisAnchor = LayoutAxisAnchor<struct LayoutXAxis>;
// Top, bottom and centre y.
using LayoutYAxisAnchor = LayoutAxisAnchor<struct LayoutYAxis>;

// Width and height; a height may equal a width (a square tile).
class LayoutDimension : public LayoutAnchor {
public:
    LayoutDimension(std::shared_ptr<LayoutItem> item, LayoutAttribute attribute)
        : LayoutAnchor(std::move(item), attribute) {}
    // this = dimension + constant
    std::shared_ptr<LayoutConstraint> constraint(const LayoutDimension& dimension, double constant = 0) const {
        return makeConstraint(dimension, constant);
    }
    // this = constant
    std::shared_ptr<LayoutConstraint> constraint(double constant) const;
};

}  // namespace ui
