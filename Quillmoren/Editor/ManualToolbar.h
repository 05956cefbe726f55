#pragma once

#include <memory>

#include "Quillmoren/Editor/SliderToolbar.h"

namespace ui {
class Slider;
}

namespace quillmoren {

class ManualToolbar;

// What the manual bar tells the editor screen.
class ManualToolbarDelegate {
public:
    virtual ~ManualToolbarDelegate() = default;
    virtual void manualToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) = 0;
    virtual void manualToolbarSliderTouchDown(ToolType type) = 0;
    // Released inside or outside the slider.
    virtual void manualToolbarSliderTouchUp(ToolType type) = 0;
    virtual void manualToolbarValueChanged(ToolType type, float value) = 0;
    virtual void manualToolbarDidTapApply(const std::shared_ptr<ManualToolbar>& toolbar) = 0;
    virtual void manualToolbarDidTapCancel(const std::shared_ptr<ManualToolbar>& toolbar) = 0;
};

// The manual brushes' bar "MANUAL": Move, Shrink and Grow, 61 × 49 cells,
// each with the platform's plain slider for its brush radius (20 to 150 at
// 40), 264 wide and centred, 49 points below the bar's top. A slider reports
// touch down, value changed (with its value) and touch up, inside or
// outside alike; it sends no editing events, so a cancelled touch sends no
// touch up.
class ManualToolbar : public SliderToolbar {
public:
    static std::shared_ptr<ManualToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return GroupToolbar::make<ManualToolbar>(frame);
    }
    ManualToolbar(Token, const cg::Rect& frame);
    // Not supported: stops the program.
    explicit ManualToolbar(const ns::Coder& coder) : SliderToolbar(coder) {}

    std::weak_ptr<ManualToolbarDelegate> delegate;
    std::shared_ptr<ui::Slider> moveSlider;
    std::shared_ptr<ui::Slider> shrinkSlider;
    std::shared_ptr<ui::Slider> growSlider;

    void didTapCancelButton() override;
    void didTapApplyButton() override;

    void touchDownForMoveSlider();
    void touchUpInsideForMoveSlider();
    void touchUpOutsideForMoveSlider();
    void valueChangedForMoveSlider();
    void touchDownForShrinkSlider();
    void touchUpInsideForShrinkSlider();
    void touchUpOutsideForShrinkSlider();
    void valueChangedForShrinkSlider();
    void touchDownForGrowSlider();
    void touchUpInsideForGrowSlider();
    void touchUpOutsideFoGrowSlider();
    void valueChangedForGrowSlider();

protected:
    void setupViews() override;
    void setupConstraints() override;
    void reportSelection(const std::shared_ptr<ToolbarItem>& item) override;

private:
    void touchDown(ToolType type);
    void touchUp(ToolType type);
    void valueChanged(ToolType type, float value);
};

}  // namespace quillmoren
