#pragma once

#include <memory>
#include <vector>

#include "Quillmoren/Controls/LimitControl.h"

namespace quillmoren {

// The move brush: takes every touch on the canvas and reports each step of
// the finger as a pair of points, with a ring of the brush radius under it.
class MoveControl : public LimitControl {
public:
    static constexpr double defaultRadius = 40.0;
    static constexpr cg::Point defaultTranslation = {0, 0};

    explicit MoveControl(const cg::Rect& frame = {});

    cg::Point touchPoint{0, 0};  // start of the last drag step, fractions of the bounds
    cg::Point movePoint{0, 0};   // end of the last drag step, fractions of the bounds
    cg::Point position{0.5, 0.5};
    double radius = defaultRadius;
    cg::Point translation = defaultTranslation;
    ui::Color borderColor = ui::Color::white(1, 0.5);
    std::vector<cg::Point> points;
    std::shared_ptr<ca::Layer> highlightLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;

    void reset() override;
    // Places the ring from position and radius.
    void updateHighlightLayer();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;
    void endTracking(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTracking(const ui::Event* event) override;

private:
    void setupLayers();
    void finishStroke();
};

}  // namespace quillmoren
