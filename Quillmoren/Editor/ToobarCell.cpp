/*
 * Completes the main bar's cell: building from a coder stops the program, and the icon's vertical
 * placement is overridden.
 */
#include "Quillmoren/Editor/ToobarCell.h"

#include "platform/ns/Coder.h"
#include "platform/ui/ImageView.h"

namespace quillmoren {

ToobarCell::ToobarCell(const ns::Coder&) : BarCell(cg::Rect::zero()) {
    ns::initCoderNotImplemented();
}

std::shared_ptr<ui::LayoutConstraint> ToobarCell::iconVerticalConstraint() const {
    return imageView->centerYAnchor().constraint(borderView->centerYAnchor());
}

}  // namespace quillmoren
