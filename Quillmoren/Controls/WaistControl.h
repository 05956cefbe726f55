#pragma once

#include <memory>
#include <optional>

#include "Quillmoren/Controls/EdgeThumbOutlineControl.h"
#include "Quillmoren/Controls/OutlineHighlight.h"

namespace quillmoren {

// An earlier waist overlay without a turn: the neck's side lines, a middle
// line and dot, and the area between the sides tinted while held; after a
// zoom it pulls itself back inside the visible photo.
class WaistControl : public EdgeThumbOutlineControl<ca::Layer>, public OutlineHighlight {
public:
    static constexpr cg::Size defaultContentSize{120, 144};

    explicit WaistControl(const cg::Rect& frame = {});

    std::optional<ui::Color> thumbColor = ui::Color::white();
    // Set at each layout; nothing reads it.
    double curveOffset = 0;
    std::shared_ptr<ca::Layer> middleLineLayer;
    std::shared_ptr<ca::Layer> middleThumbLayer;

    // Pulls the outline back inside the limit rectangle.
    void reload() override;

private:
    void placeOutline(double width, double height) override;
};

}  // namespace quillmoren
