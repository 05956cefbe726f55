#pragma once

#include <memory>

#include "Quillmoren/Editor/SliderToolbar.h"

namespace quillmoren {

class DoubleSlider;
class FaceToolbar;
class SingleSlider;

// What the face bar tells the editor screen.
class FaceToolbarDelegate {
public:
    virtual ~FaceToolbarDelegate() = default;
    virtual void faceToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) = 0;
    virtual void faceToolbarEditingDidBegin(ToolType type) = 0;
    virtual void faceToolbarValueChanged(ToolType type, float value) = 0;
    virtual void faceToolbarEditingDidEnd(ToolType type) = 0;
    virtual void faceToolbarDidTapApply(const std::shared_ptr<FaceToolbar>& toolbar) = 0;
    virtual void faceToolbarDidTapCancel(const std::shared_ptr<FaceToolbar>& toolbar) = 0;
};

// The face group's bar "FACE": Head, Nose, Eye, Neck and Lips, 61 × 49
// cells. Head, eye and neck take DoubleSliders (0.6 to 1.4, 0.6 to 1.4 and
// 0.95 to 1.05, each at 1), nose and lips SingleSliders (0 to 1 at 0), all
// between the title and the strip. Every slider reports editing did begin,
// value changed (with its value) and editing did end, with its tool type.
class FaceToolbar : public SliderToolbar {
public:
    static std::shared_ptr<FaceToolbar> make(const cg::Rect& frame = cg::Rect::zero()) {
        return GroupToolbar::make<FaceToolbar>(frame);
    }
    FaceToolbar(Token, const cg::Rect& frame);
    // Not supported: stops the program.
    explicit FaceToolbar(const ns::Coder& coder) : SliderToolbar(coder) {}

    std::weak_ptr<FaceToolbarDelegate> delegate;
    std::shared_ptr<DoubleSlider> headSlider;
    std::shared_ptr<SingleSlider> noseSlider;
    std::shared_ptr<DoubleSlider> eyeSlider;
    std::shared_ptr<DoubleSlider> neckSlider;
    std::shared_ptr<SingleSlider> lipsSlider;

    void didTapCancelButton() override;
    void didTapApplyButton() override;

    void editingDidBeginForHeadSlider();
    void valueChangedForHeadSlider();
    void editingDidEndForHeadSlider();
    void editingDidBeginForNoseSlider();
    void valueChangedForNoseSlider();
    void editingDidEndForNoseSlider();
    void editingDidBeginForEyeSlider();
    void valueChangedForEyeSlider();
    void editingDidEndForEyeSlider();
    void editingDidBeginForNeckSlider();
    void valueChangedForNeckSlider();
    void editingDidEndForNeckSlider();
    void editingDidBeginForLipsSlider();
    void valueChangedForLipsSlider();
    void editingDidEndForLipsSlider();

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
