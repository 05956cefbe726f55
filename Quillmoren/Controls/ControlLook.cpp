/*
 * Helpers that give every control the same look: colours and knob images from the asset catalogue,
 * shape-layer strokes, and transactions with implicit animations disabled.
 */
#include "Quillmoren/Controls/ControlLook.h"

#include "platform/ca/Transaction.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Image.h"

namespace quillmoren {

std::optional<ui::Color> accentColor() {
    return ui::AssetCatalog::color("app_acColor");
}

std::optional<ui::Color> accentHighlightColor() {
    // Absent when the accent itself is missing from the catalogue.
    if (auto accent = accentColor()) return accent->withAlphaComponent(0.4);
    return std::nullopt;
}

void setKnobImage(ca::Layer& layer, const std::string& name) {
    const auto image = ui::AssetCatalog::image(name);
    // A missing image clears the contents rather than keeping an older image.
    layer.setContents(image ? image->cgImage() : nullptr);
}

void setRoundKnob(ca::Layer& thumb, double side) {
    setKnobImage(thumb, "quillmoren-diagonal-knob");
    thumb.setBackgroundColor(ui::Color::white());
    // Half the side turns a square layer of that side into a disc.
    thumb.setCornerRadius(side / 2);
}

void setOutlineStroke(ca::ShapeLayer& outline, const std::optional<ui::Color>& color) {
    outline.setFillColor(ui::Color::clear());
    outline.setStrokeColor(color);
    outline.setLineWidth(3);
}

void setSideLineStroke(ca::ShapeLayer& line, const std::optional<ui::Color>& color) {
    setOutlineStroke(line, color);
    line.setLineCap(ca::LineCap::round);
}

void withoutAnimation(const std::function<void()>& changes) {
    ca::Transaction::begin();
    // Set after begin, so it applies to the changes made in this transaction.
    ca::Transaction::setDisableActions(true);
    changes();
    ca::Transaction::commit();
}

}  // namespace quillmoren
