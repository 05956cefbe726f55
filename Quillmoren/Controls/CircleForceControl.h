#pragma once

#include <memory>

#include "Quillmoren/Controls/LimitControl.h"
#include "platform/ca/DisplayLink.h"
#include "platform/ns/MainQueue.h"

namespace quillmoren {

// The shrink and grow brushes: marks where the finger came down and reports,
// on every display frame while it is held, a strength that grows from 0 to 1
// over four seconds.
class CircleForceControl : public LimitControl {
public:
    static constexpr double defaultRadius = 40.0;
    static constexpr double defaultStrength = 0.0;

    explicit CircleForceControl(const cg::Rect& frame = {});
    ~CircleForceControl() override;

    cg::Point position{0.5, 0.5};
    ns::WorkItemPtr hideLayerWorkItem;
    double radius = defaultRadius;
    double strength = defaultStrength;
    ui::Color borderColor = ui::Color::white(1, 0.5);
    std::shared_ptr<ca::Layer> highlightLayer;
    cg::Point initialLocation{0, 0};
    cg::Rect initialFrame;
    std::shared_ptr<ca::DisplayLink> displayLink;
    double displayLinkStartTime = 0;

    void reset() override;
    void updateHighlightLayer();
    // The display link's action: strength from the time held, then value changed.
    void calculateStrength();
    // Hides the ring at once.
    void hideLayer();

    void layoutSubviews() override;
    bool pointInside(cg::Point point, const ui::Event* event) const override;
    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;
    void endTracking(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTracking(const ui::Event* event) override;

private:
    void setupLayers();
    void finishStroke();
    void stopDisplayLink();
};

}  // namespace quillmoren
