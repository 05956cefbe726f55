#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace quillmoren {

// A view with places for two segments, which nothing fills: it adds nothing
// to the plain view it is.
class SegmentView : public ui::View {
public:
    explicit SegmentView(const cg::Rect& frame = cg::Rect::zero()) : ui::View(frame) {}

    std::shared_ptr<ui::View> topSegmentView;
    std::shared_ptr<ui::View> bottomSegmentView;
};

}  // namespace quillmoren
