/*
 * Builds the view that holds a presented controller's view in the window: a card and, for a sheet,
 * a dimming backdrop beneath it. The card's position is set by placeCard through its bounds and
 * centre, both at construction and on every layout pass. The slide changes only the card's
 * transform and the backdrop's alpha, so a layout pass during an animation does not undo it.
 * setContent sizes the content to the card's bounds at the moment it is added.
 */
#include "platform/ui/Controllers/PresentationContainerView.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace ui {

PresentationContainerView::PresentationContainerView(const cg::Rect& frame, bool sheet) : View(frame), sheet_(sheet) {
    setAutoresizingMask(AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight);
    if (sheet_) {
        // Added before the card, so the backdrop lies beneath it and takes the touches the card
        // does not cover.
        backdrop_ = std::make_shared<View>(bounds());
        backdrop_->setBackgroundColor(Color::black());
        backdrop_->setAlpha(dimmedAlpha);
        backdrop_->setAutoresizingMask(AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight);
        addSubview(backdrop_);
    }
    card_ = std::make_shared<View>();
    if (sheet_) {
        card_->layer()->setCornerRadius(sheetCornerRadius);
        card_->setClipsToBounds(true);
    }
    addSubview(card_);
    // Placing the card here gives content set before the first layout pass the card's final size.
    placeCard();
}

void PresentationContainerView::setContent(const std::shared_ptr<View>& content) {
    // The old content is taken off only while it still sits on this card; setting the same view
    // again leaves it in place.
    if (content_ && content_ != content && content_->superview() == card_.get()) content_->removeFromSuperview();
    content_ = content;
    if (!content_) return;
    content_->setFrame(card_->bounds());
    content_->setAutoresizingMask(AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight);
    card_->addSubview(content_);
}

void PresentationContainerView::moveOffScreen() {
    // Moving down by the container's whole height puts the card's top at or below the bottom edge:
    // with a height of 800 and the card's top at 57, the top ends at 857.
    card_->setTransform(cg::AffineTransform::makeTranslation(0, bounds().size.height));
    if (backdrop_) backdrop_->setAlpha(0);
}

void PresentationContainerView::moveOnScreen() {
    card_->setTransform(cg::AffineTransform::identity());
    if (backdrop_) backdrop_->setAlpha(dimmedAlpha);
}

void PresentationContainerView::layoutSubviews() { placeCard(); }

void PresentationContainerView::placeCard() {
    const cg::Rect b = bounds();
    // Example: a safe-area top of 47 gives top 57; in an 800-high container the card is 743 high,
    // with its centre at 57 + 371.5 = 428.5.
    const double top = sheet_ ? Screen::main().safeAreaInsets().top + sheetTopGap : 0;
    // The max clamps the height to 0 when the container is shorter than the gap above the card.
    const cg::Size size{b.size.width, std::max(0.0, b.size.height - top)};
    // Through centre and bounds, so that the slide's translation stays.
    card_->setBounds({{0, 0}, size});
    card_->setCenter({b.origin.x + size.width / 2, b.origin.y + top + size.height / 2});
}

}  // namespace ui
