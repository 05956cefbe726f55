#include "platform/ui/Controllers/BarButtonItem.h"

namespace ui {
namespace {

std::string systemTitle(BarButtonItem::SystemItem item) {
    switch (item) {
        case BarButtonItem::SystemItem::save: return "Save";
    }
    return {};
}

}  // namespace

BarButtonItem::BarButtonItem(SystemItem systemItem)
    : systemItem_(systemItem), title_(systemTitle(systemItem)), style_(Style::done) {}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, Style style) : image_(std::move(image)), style_(style) {}

void BarButtonItem::sendAction() {
    // The action may drop the last other owner of this item (say, by
    // replacing it in the navigation item): keep it until the call returns.
    const auto keep = weak_from_this().lock();
    const auto action = action_;
    if (action) action(*this);
}

}  // namespace ui
