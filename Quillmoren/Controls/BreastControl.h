#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/CircleOutlineControl.h"

namespace quillmoren {

// The breast tool's overlay: a circle with its thumb on the rim at the lower
// right, tinted while held; after a zoom it pushes itself back inside the
// visible photo.
class BreastControl : public CircleOutlineControl<ca::Layer> {
public:
    explicit BreastControl(const cg::Rect& frame = {});

    std::optional<ui::Color> borderColor;
    std::optional<ui::Color> highlightColor;
    std::shared_ptr<ca::Layer> highlightLayer;
    std::shared_ptr<ca::Layer> circleLayer;
    // Carries the thumb a quarter of a half turn back, onto the rim at 45°.
    std::shared_ptr<ca::Layer> rotatioLayer;
    const double borderWidth = 3;

    // Pushes the circle back inside the limit rectangle.
    void reload() override;

private:
    void setupLayers();
    void placeInsideSquare() override;
    void setHeld(bool held) override;
};

}  // namespace quillmoren
