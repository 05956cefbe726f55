/*
 * The group bars' cell, built on the shared bar cell. It tints the icon white once it is built,
 * and on each selection change recolours both the icon and the title with the same colour.
 */
#include "Quillmoren/Editor/SubtoolbarCell.h"

#include "platform/ns/Coder.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

SubtoolbarCell::SubtoolbarCell(const ns::Coder&) : BarCell(cg::Rect::zero()) {
    // Construction from an archive is not supported and stops the program here.
    ns::initCoderNotImplemented();
}

void SubtoolbarCell::setupViews() {
    BarCell::setupViews();
    // White from the start, so an unselected cell matches what setSelected(false) gives.
    imageView->setTintColor(ui::Color::white());
}

std::shared_ptr<ui::LayoutConstraint> SubtoolbarCell::iconVerticalConstraint() const {
    return imageView->topAnchor().constraint(borderView->topAnchor());
}

void SubtoolbarCell::setSelected(bool selected) {
    BarCell::setSelected(selected);
    // The base may call setSelected before setupViews has created the views; the base has still
    // recorded the state.
    if (!imageView) return;  // not set up yet
    const std::optional<ui::Color> accent = ui::AssetCatalog::color("app_acColor");
    // Both parts get one optional value, so a missing catalogue colour reaches both setters as
    // empty.
    const std::optional<ui::Color> colour = selected ? accent : ui::Color::white();
    imageView->setTintColor(colour);
    titleLabel->setTextColor(colour);
}

}  // namespace quillmoren
