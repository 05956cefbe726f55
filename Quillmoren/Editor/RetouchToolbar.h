#pragma once

#include <memory>

#include "Quillmoren/Editor/GroupToolbar.h"

namespace ui {
class ImageView;
class LayoutGuide;
}  // namespace ui

namespace quillmoren {

class RetouchToolbar;
class SingleSlider;

// What the retouch bar tells the editor screen. Slider values travel
// widened to double.
class RetouchToolbarDelegate {
public:
    virtual ~RetouchToolbarDelegate() = default;
    virtual void retouchToolbarDidTapCancel(const std::shared_ptr<RetouchToolbar>& toolbar) = 0;
    virtual void retouchToolbarDidTapApply(const std::shared_ptr<RetouchToolbar>& toolbar) = 0;
    virtual void retouchToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) = 0;
    virtual void retouchToolbarWidthEditingDidBegin(double value) = 0;
    virtual void retouchToolbarWidthValueChanged(double value) = 0;
    virtual void retouchToolbarWidthEditingDidEnd(ToolType type) = 0;
    virtual void retouchToolbarOpacityEditingDidBegin(double value) = 0;
    virtual void retouchToolbarOpacityValueChanged(double value) = 0;
    virtual void retouchToolbarOpacityEditingDidEnd(ToolType type) = 0;
};

// The retouch group's bar "RETOUCH": Spot Heal, Smooth and Whiten, 70 × 49
// cells, and for each tool a pair of SingleSliders, brush width (20 to 100)
// and brush opacity (0 to 100), that keep their values as long as the bar
// lives. The slider row runs from 40 points below the bar's top to the
// strip: the three width sliders share one place on its left half behind
// the "retouch-width" icon, the three opacity sliders one place on its right
// half behind the "retouch-opacity" icon.
//
// Selecting a tool shows its pair alone and marks its entry, and only it,
// `selected`, with or without a delegate. A slider's drag sends its value
// as it begins and as it changes, and its tool type when the finger lifts,
// inside or outside; a cancelled touch sends no end. Cancel and Apply go
// straight to the delegate.
class RetouchToolbar : public GroupToolbar {
public:
    static constexpr double iconInset = 16;
    static constexpr double iconToSlider = 10;
    static constexpr double rowTop = 40;

    static std::shared_ptr<RetouchToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return GroupToolbar::make<RetouchToolbar>(frame);
    }
    RetouchToolbar(Token, const cg::Rect& frame);
    // Not supported: stops the program.
    explicit RetouchToolbar(const ns::Coder& coder) : GroupToolbar(coder) {}

    std::weak_ptr<RetouchToolbarDelegate> delegate;
    std::shared_ptr<SingleSlider> spotSliderWidth;
    std::shared_ptr<SingleSlider> spotSliderOpacity;
    std::shared_ptr<SingleSlider> smoothSliderWidth;
    std::shared_ptr<SingleSlider> smoothSliderOpacity;
    std::shared_ptr<SingleSlider> whitenSliderWidth;
    std::shared_ptr<SingleSlider> whitenSliderOpacity;
    std::shared_ptr<ui::ImageView> imageViewWidth;
    std::shared_ptr<ui::ImageView> imageViewOpacity;

    void didTapCancelButton() override;
    void didTapApplyButton() override;

    void editingDidBeginForSpotSliderWidth();
    void valueChangedForSpotSliderWidth();
    void editingDidEndForSpotSliderWidth();
    void editingDidBeginForSpotSliderOpacity();
    void valueChangedForSpotSliderOpacity();
    void editingDidEndForSpotSliderOpacity();
    void editingDidBeginForSmoothSliderWidth();
    void valueChangedForSmoothSliderWidth();
    void editingDidEndForSmoothSliderWidth();
    void editingDidBeginForSmoothSliderOpacity();
    void valueChangedForSmoothSliderOpacity();
    void editingDidEndForSmoothSliderOpacity();
    void editingDidBeginForWhitenSliderWidth();
    void valueChangedForWhitenSliderWidth();
    void editingDidEndForWhitenSliderWidth();
    void editingDidBeginForWhitenSliderOpacity();
    void valueChangedForWhitenSliderOpacity();
    void editingDidEndForWhitenSliderOpacity();

protected:
    void setupViews() override;
    void setupConstraints() override;
    void selectTool(std::size_t index) override;

private:
    using Action = void (RetouchToolbar::*)();
    std::shared_ptr<SingleSlider> makeSlider(float minimum, float maximum, float value, Action begin,
                                             Action change, Action end);
    void widthEditingDidBegin(const SingleSlider& slider);
    void widthValueChanged(const SingleSlider& slider);
    void widthEditingDidEnd(ToolType type);
    void opacityEditingDidBegin(const SingleSlider& slider);
    void opacityValueChanged(const SingleSlider& slider);
    void opacityEditingDidEnd(ToolType type);

    // From 40 points below the bar's top to the strip's top, the bar's width.
    std::shared_ptr<ui::LayoutGuide> sliderRow_;
};

}  // namespace quillmoren
