#pragma once

#include <memory>

#include "Quillmoren/Editor/SliderToolbar.h"

namespace quillmoren {

class AdjustToolbar;
class DoubleSlider;

// What the adjust bar tells the editor screen.
class AdjustToolbarDelegate {
public:
    virtual ~AdjustToolbarDelegate() = default;
    virtual void adjustToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) = 0;
    // Any slider moved: the editor reads all five values from the bar.
    virtual void adjustToolbarValueChanged(const std::shared_ptr<AdjustToolbar>& toolbar) = 0;
    virtual void adjustToolbarEditingDidEnd(ToolType type) = 0;
    virtual void adjustToolbarDidTapApply(const std::shared_ptr<AdjustToolbar>& toolbar) = 0;
    virtual void adjustToolbarDidTapCancel(const std::shared_ptr<AdjustToolbar>& toolbar) = 0;
};

// The colour adjustment group's bar "ADJUST": Brightness, Contrast,
// Saturation, Shadows and Highlights, 70 × 49 cells, each with a
// DoubleSlider between the title and the strip (0.9 to 1.1, 0.5 to 1.5 and
// 0 to 2 at 1; −0.5 to 0.5 at 0 for shadows and highlights). A slider's
// value change sends the bar alone, its editing did end the tool type; the
// start of a drag sends nothing.
class AdjustToolbar : public SliderToolbar {
public:
    static std::shared_ptr<AdjustToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return GroupToolbar::make<AdjustToolbar>(frame);
    }
    AdjustToolbar(Token, const cg::Rect& frame);
    // Not supported: stops the program.
    explicit AdjustToolbar(const ns::Coder& coder) : SliderToolbar(coder) {}

    std::weak_ptr<AdjustToolbarDelegate> delegate;
    std::shared_ptr<DoubleSlider> brightnessSlider;
    std::shared_ptr<DoubleSlider> contrastSlider;
    std::shared_ptr<DoubleSlider> saturationSlider;
    std::shared_ptr<DoubleSlider> shadowsSlider;
    std::shared_ptr<DoubleSlider> highlightsSlider;

    void didTapCancelButton() override;
    void didTapApplyButton() override;

    void valueChangedForBrightnessSlider();
    void valueChangedForContrastSlider();
    void valueChangedForSaturationSlider();
    void valueChangedForShadowsSlider();
    void valueChangedForHighlightSlider();
    void editingDidEndForBrightnessSlider();
    void editingDidEndForContrastSlider();
    void editingDidEndForSaturationSlider();
    void editingDidEndForShadowsSlider();
    void editingDidEndForHighlightSlider();

protected:
    void setupViews() override;
    void setupConstraints() override;
    void reportSelection(const std::shared_ptr<ToolbarItem>& item) override;

private:
    void valueChanged();
    void editingDidEnd(ToolType type);
};

}  // namespace quillmoren
