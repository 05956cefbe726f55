#pragma once

#include <memory>
#include <vector>

#include "Quillmoren/Editor/GroupToolbar.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/Control.h"

namespace ui {
class Slider;
}

namespace quillmoren {

class DoubleSlider;
class SingleSlider;

// The design of the face, body, adjust and manual bars: one slider per tool,
// all hidden when built, slider i belonging to item i. Selecting tool i
// hides every slider, shows slider i, and then tells the bar's delegate, if
// any, which item was selected; the bar keeps no selected index. Each bar
// builds its sliders with the helpers here, binds their events to its
// named actions, and places them where its table says.
class SliderToolbar : public GroupToolbar {
public:
    // The manual sliders' width.
    static constexpr double plainSliderWidth = 264;

protected:
    using GroupToolbar::GroupToolbar;

    // The tool sliders, hidden and added to the bar, in item order.
    void addToolSlider(const std::shared_ptr<ui::Control>& slider);
    const std::vector<std::shared_ptr<ui::Control>>& toolSliders() const { return toolSliders_; }

    // A DoubleSlider in the bar's colours with its range and value, drawn.
    static std::shared_ptr<DoubleSlider> makeDoubleSlider(float minimum, float maximum, float value);
    // A SingleSlider in the bar's colours, from 0 to 1 at 0.
    static std::shared_ptr<SingleSlider> makeSingleSlider();
    // The platform's slider from 20 to 150 at 40 (a brush radius), its
    // minimum track in the accent colour.
    static std::shared_ptr<ui::Slider> makePlainSlider();

    // Binds `action` of this bar to `events` of `slider`.
    template <class Bar>
    void bind(ui::Control& slider, ui::ControlEvents events, void (Bar::*action)()) {
        slider.addTarget(ns::sharedSelf<Bar>(this), action, events);
    }
    // Binds the three actions of an editing slider: `began` (when given) to
    // editing did begin, `changed` to value changed, `ended` to `endEvents`.
    template <class Bar>
    void bindEditing(ui::Control& slider, void (Bar::*began)(), void (Bar::*changed)(), void (Bar::*ended)(),
                     ui::ControlEvents endEvents = ui::ControlEvents::editingDidEnd) {
        if (began) bind(slider, ui::ControlEvents::editingDidBegin, began);
        bind(slider, ui::ControlEvents::valueChanged, changed);
        bind(slider, endEvents, ended);
    }

    // Between the title's bottom and the strip's top, 70 points in from each side.
    void placeBetweenTitleAndStrip(ui::View& slider);
    // 49 points below the bar's top at its own height, 70 points in from each side.
    void placeAtOwnHeight(ui::View& slider);
    // 49 points below the bar's top at its own height, centred, plainSliderWidth wide.
    void placeCentred(ui::View& slider);

    void selectTool(std::size_t index) override;
    // Tells the delegate, if any, that `item` was selected.
    virtual void reportSelection(const std::shared_ptr<ToolbarItem>& item) = 0;

private:
    std::vector<std::shared_ptr<ui::Control>> toolSliders_;
};

}  // namespace quillmoren
