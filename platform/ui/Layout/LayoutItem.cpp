/*
 * Gives each view or guide an identity with a program-wide number, and builds the text that
 * reports use to name it. A view is named by its demangled dynamic type and the path of subview
 * indices from its root. A guide is named by its owner and either "safe area" or its position
 * among the owner's guides.
 */
#include "platform/ui/Layout/LayoutItem.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/ui/Layout/LayoutGuide.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Falls back to the mangled name when demangling fails; std::free releases the buffer
// __cxa_demangle allocates.
std::string typeName(const View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace

LayoutItem::LayoutItem(View* view, LayoutGuide* guide) : view_(view), guide_(guide), isGuide_(guide != nullptr) {
    // Atomic, so items made on different threads still get distinct ids; starting at 1 leaves 0
    // unused.
    static std::atomic<std::uint64_t> next{1};
    id_ = next++;
}

std::string describeView(const View& view) {
    std::vector<std::size_t> indices;
    const View* v = &view;
    // Climbs to the root, recording each view's index among its parent's subviews, so the list
    // runs leaf to root and is printed reversed: indices {2, 0} print as /0/2.
    while (const View* parent = v->superview()) {
        const auto& siblings = parent->subviews();
        const auto it = std::find_if(siblings.begin(), siblings.end(), [v](auto& s) { return s.get() == v; });
        indices.push_back(static_cast<std::size_t>(it - siblings.begin()));
        v = parent;
    }
    std::string out = typeName(view) + "(";
    if (indices.empty()) return out + "root)";
    out += typeName(*v);
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        out += '/';
        out += std::to_string(*it);
    }
    return out + ")";
}

std::string LayoutItem::description() const {
    if (!isGuide_) return view_ ? describeView(*view_) : std::string("a view that is gone");
    if (!guide_) return "a layout guide that is gone";
    if (!view_) return "a layout guide of no view";
    if (guide_->isSafeArea()) return "safe area of " + describeView(*view_);
    const auto& guides = view_->layoutGuides();
    const auto it = std::find_if(guides.begin(), guides.end(), [this](auto& g) { return g.get() == guide_; });
    return "layout guide " + std::to_string(it - guides.begin()) + " of " + describeView(*view_);
}

}  // namespace ui
