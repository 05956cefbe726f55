#pragma once

#include "platform/ui/Slider.h"

namespace quillmoren {

// The platform's slider that also reports a drag as editing: editing did
// begin when it accepts a drag, editing did end after the drag ends or is
// cancelled. A press it refuses sends nothing. Built from an archive as
// from a frame.
class SingleSlider : public ui::Slider {
public:
    using ui::Slider::Slider;

    bool beginTracking(const ui::Touch& touch, const ui::Event* event) override;
    void endTracking(const ui::Touch* touch, const ui::Event* event) override;
    void cancelTracking(const ui::Event* event) override;
};

}  // namespace quillmoren
