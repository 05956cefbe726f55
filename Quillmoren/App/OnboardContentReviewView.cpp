/*
 * Builds the review block: a stars image, the reviewer's name in bold beside it, and the review
 * text beneath. setupConstraints can only run after setupViews, because it dereferences each of
 * the three views that step creates.
 */
#include "Quillmoren/App/OnboardContentReviewView.h"

#include "Quillmoren/App/OnboardContentParts.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "platform/ns/Coder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

OnboardContentReviewView::OnboardContentReviewView(const cg::Rect& frame) : ui::View(frame) {
    setupViews();
    setupConstraints();
}

OnboardContentReviewView::OnboardContentReviewView(const ns::Coder& coder) : ui::View(coder) {
    ns::initCoderNotImplemented();
}

void OnboardContentReviewView::setupViews() {
    starsImageView = makeOnboardImageView("stars");
    addSubview(starsImageView);
    titleLabel = makeOnboardLabel(reviewerName, ui::Color::black(), interBold()->withSize(fontSize));
    addSubview(titleLabel);
    subtitleLabel = makeOnboardLabel(reviewText, ui::Color::black(), interRegular()->withSize(fontSize));
    // The review gets as many lines as its text needs, so the line break embedded in it shows.
    subtitleLabel->setNumberOfLines(0);
    addSubview(subtitleLabel);
}

void OnboardContentReviewView::setupConstraints() {
    // The name takes the stars' top and bottom, so that row is as tall as the stars image. The
    // review fills the space from there to the bottom edge, 24 inside on both sides. Its height is
    // therefore whatever the view's height leaves below the stars.
    ui::LayoutConstraint::activate({
        starsImageView->topAnchor().constraint(topAnchor()),
        starsImageView->leadingAnchor().constraint(leadingAnchor(), sideInset),
        titleLabel->topAnchor().constraint(starsImageView->topAnchor()),
        titleLabel->bottomAnchor().constraint(starsImageView->bottomAnchor()),
        titleLabel->leadingAnchor().constraint(starsImageView->trailingAnchor(), nameSpacing),
        subtitleLabel->topAnchor().constraint(starsImageView->bottomAnchor()),
        subtitleLabel->bottomAnchor().constraint(bottomAnchor()),
        subtitleLabel->leadingAnchor().constraint(leadingAnchor(), sideInset),
        subtitleLabel->trailingAnchor().constraint(trailingAnchor(), -sideInset),
    });
}

}  // namespace quillmoren
