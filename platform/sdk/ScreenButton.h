#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"

namespace ui {
class Label;
}

namespace sdk {

// A rounded button with a one-line title, for the SDKs' own screens. It
// dims while a finger holds it and sends touch-up-inside when tapped.
class ScreenButton : public ui::Control {
public:
    ScreenButton(const std::string& title, ui::Color background, ui::Color titleColor);

    const std::string& title() const;

    void setHighlighted(bool highlighted) override;
    // The title's size with a margin around it.
    cg::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
};

}  // namespace sdk
