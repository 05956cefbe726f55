#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace ui {

// Holds a presented controller's view in the window, over the whole window.
// Full screen, the view fills it. As a sheet, the view sits on a card with
// rounded corners from a little below the window's top safe-area inset to
// the bottom edge, over a backdrop that dims what lies beneath and takes
// the touches that miss the card. Both slide the card up from below the
// bottom edge as they come, and back down as they go.
class PresentationContainerView : public View {
public:
    // The backdrop's black at its darkest, the gap between the top
    // safe-area inset and a sheet, and a sheet's corner radius.
    static constexpr double dimmedAlpha = 0.4;
    static constexpr double sheetTopGap = 10;
    static constexpr double sheetCornerRadius = 10;

    PresentationContainerView(const cg::Rect& frame, bool sheet);

    // Puts `content` on the card at its final frame, following its size.
    void setContent(const std::shared_ptr<View>& content);
    const std::shared_ptr<View>& content() const { return content_; }

    // The two ends of the slide: the card below the bottom edge with the
    // backdrop clear, and the card in place with the backdrop dimmed.
    void moveOffScreen();
    void moveOnScreen();

    void layoutSubviews() override;

private:
    void placeCard();

    bool sheet_;
    std::shared_ptr<View> backdrop_;  // none when full screen
    std::shared_ptr<View> card_;
    std::shared_ptr<View> content_;
};

}  // namespace ui
