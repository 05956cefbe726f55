#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/ui/View.h"

namespace ui {

class Button;
class Image;
class Label;

// What the picker's two screens share: a Cancel button, a line of text for
// when there is nothing to pick, and the hand-over of a decoded photo.
class PickerScreenView : public View {
public:
    using Picked = std::function<void(const std::shared_ptr<Image>& image)>;

    // Makes a screen in two steps, so that setUp can hand the new, owned
    // screen to its controls as their target.
    template <class Screen, class... Arguments>
    static std::shared_ptr<Screen> make(Arguments&&... arguments) {
        auto screen = std::make_shared<Screen>(std::forward<Arguments>(arguments)...);
        static_cast<PickerScreenView&>(*screen).setUp();
        return screen;
    }

    // Called with each photo picked.
    void setPicked(Picked picked) { picked_ = std::move(picked); }
    // The picker listens to its touch-up-inside.
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    // The line shown when there is nothing to pick (hidden otherwise).
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }

protected:
    // `tint`: the colour of Cancel's word; `textColor`: the line's.
    PickerScreenView(const cg::Rect& frame, Color tint, Color textColor);
    // Connects the screen's own controls; runs once, right after it is made.
    virtual void setUp() {}
    void pick(const std::shared_ptr<Image>& image);
    // Shows `text` as the line, centred in `area`.
    void showMessage(const std::string& text);
    void placeMessage(const cg::Rect& area);

private:
    Picked picked_;
    std::shared_ptr<Button> cancelButton_;
    std::shared_ptr<Label> messageLabel_;
};

}  // namespace ui
