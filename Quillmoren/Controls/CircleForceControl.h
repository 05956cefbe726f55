#pragma once

#include <memory>

#include "Quillmoren/Controls/BrushControl.h"
#include "platform/ca/DisplayLink.h"
#include "platform/ns/MainQueue.h"

namespace quillmoren {

// The shrink and grow brushes: marks where the finger came down and reports,
// on every display frame while it is held, a strength that grows from 0 to 1
// over four seconds.
class CircleForceControl : public BrushControl {
public:
    static constexpr double defaultStrength = 0.0;

    explicit CircleForceControl(const cg::Rect& frame = {});
    ~CircleForceControl() override;

    ns::WorkItemPtr hideLayerWorkItem;
    // reset() keeps it: it belongs to the last stroke until the next one begins.
    double strength = defaultStrength;
    std::shared_ptr<ca::DisplayLink> displayLink;
    double displayLinkStartTime = 0;

    // The display link's action: strength from the time held, then value changed.
    void calculateStrength();
    // Hides the ring at once.
    void hideLayer();

    bool continueTracking(const ui::Touch& touch, const ui::Event* event) override;

private:
    void strokeDidBegin(cg::Point location) override;
    void strokeDidEnd() override;
    void stopDisplayLink();
};

}  // namespace quillmoren
