#pragma once

#include <memory>

#include "platform/cg/Geometry.h"
#include "platform/ui/Layout/LayoutAnchor.h"

namespace ui {

class LayoutItem;
class View;

// A rectangle in a view's layout that is not a view: constraints place it
// and other constraints may then refer to it. A view's safe-area guide is
// one, kept by the view at its bounds less its safe-area insets.
class LayoutGuide {
public:
    LayoutGuide();
    ~LayoutGuide();
    LayoutGuide(const LayoutGuide&) = delete;
    LayoutGuide& operator=(const LayoutGuide&) = delete;

    // The view it was added to.
    View* owningView() const;
    // In the owning view's coordinates, as of the last layout.
    cg::Rect layoutFrame() const;

    LayoutXAxisAnchor leadingAnchor() const { return {item_, LayoutAttribute::leading}; }
    LayoutXAxisAnchor trailingAnchor() const { return {item_, LayoutAttribute::trailing}; }
    LayoutXAxisAnchor centerXAnchor() const { return {item_, LayoutAttribute::centerX}; }
    LayoutYAxisAnchor topAnchor() const { return {item_, LayoutAttribute::top}; }
    LayoutYAxisAnchor bottomAnchor() const { return {item_, LayoutAttribute::bottom}; }
    LayoutYAxisAnchor centerYAnchor() const { return {item_, LayoutAttribute::centerY}; }
    LayoutDimension widthAnchor() const { return {item_, LayoutAttribute::width}; }
    LayoutDimension heightAnchor() const { return {item_, LayoutAttribute::height}; }

    bool isSafeArea() const { return isSafeArea_; }

private:
    friend class LayoutEngine;
    friend class View;
    friend class ViewLayout;

    std::shared_ptr<LayoutItem> item_;
    cg::Rect layoutFrame_;
    bool isSafeArea_ = false;
};

}  // namespace ui
