#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/EdgeInsets.h"

namespace quillmoren {

// A button whose touch area is its bounds inset by `tappingInset`: negative
// insets reach beyond the edges (the editor's undo and redo buttons use −5
// all round), positive ones shrink the area. The area is half-open like
// every rectangle: its left and top edges count, its right and bottom edges
// do not. A point beyond the bounds still needs the button's superviews to
// take it.
class PaddingButton : public ui::Button {
public:
    explicit PaddingButton(ButtonType type = ButtonType::custom) : ui::Button(type) {}

    ui::EdgeInsets tappingInset;

    bool pointInside(cg::Point point, const ui::Event* event) const override;
};

}  // namespace quillmoren
