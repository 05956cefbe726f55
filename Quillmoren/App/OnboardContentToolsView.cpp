/*
 * Lays out a tools page from its Content. setupViews creates the illustration, title, subtitle,
 * list image and footer from the content's strings and asset names. setupConstraints then lines
 * them up along the sides the content chooses. The footer's constraints come from the base page's
 * footerConstraints and are activated in the same call as this page's own.
 */
#include "Quillmoren/App/OnboardContentToolsView.h"

#include "Quillmoren/App/OnboardContentParts.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

// Only stores the content; the views are created later, in setupViews, which reads it.
OnboardContentToolsView::OnboardContentToolsView(Content content) : content_(std::move(content)) {}

OnboardContentToolsView::OnboardContentToolsView(const ns::Coder& coder) : OnboardContentPage(coder) {}

void OnboardContentToolsView::setupViews() {
    setBackgroundColor(ui::Color::white());
    backgroundImageView = makeOnboardImageView(content_.backgroundImage);
    addSubview(backgroundImageView);
    titleLabel = makeOnboardLabel(content_.title, ui::Color::black(), interBold()->withSize(titleFontSize));
    addSubview(titleLabel);
    subtitleLabel =
        makeOnboardLabel(content_.subtitle, ui::Color::systemGray(), interBold()->withSize(subtitleFontSize));
    addSubview(subtitleLabel);
    itemListImageView = makeOnboardImageView(content_.itemListImage);
    addSubview(itemListImageView);
    pageImageView = makeOnboardImageView(content_.pageImage);
    addSubview(pageImageView);
    continuaButton = makeContinueButton();
    addSubview(continuaButton);
}

std::shared_ptr<ui::LayoutConstraint> OnboardContentToolsView::pin(const ui::View& view, Side side,
                                                                   double inset) const {
    // The trailing inset is negated because a view inside the page ends left of the page's
    // trailing edge. Inset 32 gives view.trailing = page.trailing - 32; inset 0 puts the view
    // flush with the edge.
    return side == Side::leading ? view.leadingAnchor().constraint(leadingAnchor(), inset)
                                 : view.trailingAnchor().constraint(trailingAnchor(), -inset);
}

void OnboardContentToolsView::setupConstraints() {
    // The title, subtitle and list stack down from 69 below the top, with gaps of 4 and 39. Each
    // is pinned 32 inside the textSide edge. The illustration uses inset 0, so it touches its
    // corner.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
        // The illustration keeps its own size in its bottom corner.
        backgroundImageView->bottomAnchor().constraint(bottomAnchor()),
        pin(*backgroundImageView, content_.backgroundSide, 0),
        titleLabel->topAnchor().constraint(topAnchor(), titleTop),
        pin(*titleLabel, content_.textSide, sideInset),
        subtitleLabel->topAnchor().constraint(titleLabel->bottomAnchor(), subtitleSpacing),
        pin(*subtitleLabel, content_.textSide, sideInset),
        itemListImageView->topAnchor().constraint(subtitleLabel->bottomAnchor(), itemListSpacing),
        pin(*itemListImageView, content_.textSide, sideInset),
    };
    const auto footer = footerConstraints(*pageImageView, *continuaButton);
    constraints.insert(constraints.end(), footer.begin(), footer.end());
    ui::LayoutConstraint::activate(constraints);
}

}  // namespace quillmoren
