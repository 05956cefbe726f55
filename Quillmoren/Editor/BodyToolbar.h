#pragma once

#include <memory>

#include "Quillmoren/Editor/SliderToolbar.h"

namespace quillmoren {

class BodyToolbar;
class DoubleSlider;
class SingleSlider;

// What the body bar tells the editor screen.
class BodyToolbarDelegate {
public:
    virtual ~BodyToolbarDelegate() = default;
    virtual void bodyToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) = 0;
    virtual void bodyToolbarEditingDidBegin(ToolType type) = 0;
    virtual void bodyToolbarValueChanged(ToolType type, float value) = 0;
    virtual void bodyToolbarEditingDidEnd(ToolType type) = 0;
    virtual void bodyToolbarDidTapApply(const std::shared_ptr<BodyToolbar>& toolbar) = 0;
    virtual void bodyToolbarDidTapCancel(const std::shared_ptr<BodyToolbar>& toolbar) = 0;
};

// The body group's bar "BODY": Tall, Slim, Breast, Waist and Hips, 61 × 49
// cells. Tall, slim and breast take DoubleSliders (0.95 to 1.05, 0.95 to
// 1.05 and 0.6 to 1.4, each at 1) between the title and the strip; waist
// and hips SingleSliders (0 to 1 at 0) at their own height 49 points below
// the bar's top. Every slider reports editing did begin and value changed;
// tall, slim and breast report editing did end, while waist and hips report
// their end on touch-up inside or outside instead (so a cancelled touch
// ends nothing for those two).
class BodyToolbar : public SliderToolbar {
public:
    static std::shared_ptr<BodyToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return GroupToolbar::make<BodyToolbar>(frame);
    }
    BodyToolbar(Token, const cg::Rect& frame);
    // Not supported: stops the program.
    explicit BodyToolbar(const ns::Coder& coder) : SliderToolbar(coder) {}

    std::weak_ptr<BodyToolbarDelegate> delegate;
    std::shared_ptr<DoubleSlider> tallSlider;
    std::shared_ptr<DoubleSlider> slimSlider;
    // The breast slider: it keeps the head slider's name, and its actions are
    // the ...HeadSlider ones, but it reports the breast tool.
    std::shared_ptr<DoubleSlider> headSlider;
    std::shared_ptr<SingleSlider> waistSlider;
    std::shared_ptr<SingleSlider> hipsSlider;

    void didTapCancelButton() override;
    void didTapApplyButton() override;

    void editingDidBeginForTallSlider();
    void valueChangedForTallSlider();
    void editingDidEndForTallSlider();
    void editingDidBeginForSlimSlider();
    void valueChangedForSlimSlider();
    void editingDidEndForSlimSlider();
    void editingDidBeginForHeadSlider();
    void valueChangedForHeadSlider();
    void editingDidEndForHeadSlider();
    void editingDidBeginForWaistSlider();
    void valueChangedForWaistSlider();
    void editingDidEndForWaistSlider();
    void editingDidBeginForHipsSlider();
    void valueChangedForHipsSlider();
    void editingDidEndForHipsSlider();

protected:
    void setupViews() override;
    void setupConstraints() override;
    void reportSelection(const std::shared_ptr<ToolbarItem>& item) override;

private:
    void editingDidBegin(ToolType type);
    void valueChanged(ToolType type, float value);
    void editingDidEnd(ToolType type);
};

}  // namespace quillmoren
