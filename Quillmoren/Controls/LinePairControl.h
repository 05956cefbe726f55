#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Quillmoren/Controls/LimitControl.h"

namespace quillmoren {

// What the slim and tall overlays share: two lines bounding a band of the
// photo, each with a thumb that drags it alone, and a drag inside the band
// that moves both. The lines sit at fractions of the limit rectangle along
// the axis across them, so they follow the photo when it is zoomed; the
// tall pair is the slim pair turned a quarter.
class LinePairControl : public LimitControl {
public:
    std::optional<ui::Color> lineColor;
    std::optional<ui::Color> thumbColor = ui::Color::white();
    std::optional<ui::Color> highlightColor;
    // The band between the lines, tinted while a part is held.
    std::shared_ptr<ca::Layer> highlightLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    bool draggingBetweenLines = false;
    const double lineSpace = 3;
    const double thumbSpace = 24;
    const double minimumDistanceBetweenLines = 24;

    void reset() override;
    // Lays the lines out again at the same fractions of the new limit rectangle.
    void reload() override;
    void updateLayerFrames();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;

protected:
    // The axis across the lines: x for vertical lines (slim), y for
    // horizontal ones (tall).
    enum class Axis { x, y };
    // One line of the pair: its place as a fraction of the limit rectangle
    // along the axis, its layer, its thumb, and whether the finger holds it.
    struct Line {
        double position;
        std::shared_ptr<ca::Layer> lineLayer = std::make_shared<ca::Layer>();
        std::shared_ptr<ca::Layer> circleLayer = std::make_shared<ca::Layer>();
        bool dragging = false;
    };

    // `knobImage` shows on both thumbs; `eventsWhenLetGo` are sent when the
    // finger lifts or the touch is cancelled.
    LinePairControl(const cg::Rect& frame, Axis axis, const std::string& knobImage,
                    ui::ControlEvents eventsWhenLetGo);

    Line first{0.3};   // the left or top line
    Line second{0.7};  // the right or bottom line

private:
    void setupLayers(const std::string& knobImage);
    void trackingDidEnd() override;
    // For horizontal lines, swaps x and y, so that the layout and the drag
    // are written once, for vertical lines.
    cg::Rect oriented(const cg::Rect& rect) const;
    cg::Point oriented(cg::Point point) const;

    const Axis axis_;
    const ui::ControlEvents eventsWhenLetGo_;
};

}  // namespace quillmoren
