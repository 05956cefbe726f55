#pragma once

#include "Quillmoren/Controls/EdgeThumbOutlineControl.h"
#include "platform/ca/ShapeLayer.h"

namespace quillmoren {

// The neck tool's overlay: two side lines curving inwards like the sides of
// a neck, with a thumb at the middle of each edge. The body moves it; an
// edge thumb resizes it about its centre. Its `contentLayer` is an invisible
// container.
class NeckControl : public EdgeThumbOutlineControl<ca::ShapeLayer> {
public:
    static constexpr cg::Size defaultContentSize{140, 140};

    explicit NeckControl(const cg::Rect& frame = {});
};

}  // namespace quillmoren
