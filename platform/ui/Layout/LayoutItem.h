#pragma once

#include <cstdint>
#include <string>

namespace ui {

class LayoutGuide;
class View;

// The identity by which anchors, constraints and the layout engine know a
// view or a layout guide. The view or guide owns it and clears it when it
// goes, so a constraint that outlives its views names nothing.
class LayoutItem {
public:
    LayoutItem(View* view, LayoutGuide* guide);
    LayoutItem(const LayoutItem&) = delete;
    LayoutItem& operator=(const LayoutItem&) = delete;

    // The view itself, or the view a guide was added to; null once the view
    // is gone, and for a guide that belongs to no view.
    View* view() const { return view_; }
    // Null for a view.
    LayoutGuide* guide() const { return guide_; }
    bool isGuide() const { return isGuide_; }
    bool isAlive() const { return view_ != nullptr || (isGuide_ && guide_ != nullptr); }
    // Tells items apart for as long as the program runs.
    std::uint64_t id() const { return id_; }

    // For reports: the view's type and its place in its tree, as
    // "ui::Label(ui::Window/0/2)" (subview indices from the root down) or
    // "ui::Window(root)"; a guide as "safe area of …" or "layout guide 1 of …".
    std::string description() const;

private:
    friend class LayoutGuide;
    friend class View;
    friend class ViewLayout;

    View* view_;
    LayoutGuide* guide_;
    bool isGuide_;
    std::uint64_t id_;
};

// A view's type and place in its tree, as LayoutItem::description writes it.
std::string describeView(const View& view);

}  // namespace ui
