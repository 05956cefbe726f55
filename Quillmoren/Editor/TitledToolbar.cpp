/*
 * Builds the header row that every group bar shares: a Cancel button, the title and an Apply
 * button on the bar's background colour. make() runs setupViews and then setupConstraints.
 * Subclasses extend both, and the constraints need the views setupViews made. Each button's tap
 * goes to a pure virtual action that every bar implements.
 */
#include "Quillmoren/Editor/TitledToolbar.h"

#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "platform/ns/Coder.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace quillmoren {

namespace {

std::shared_ptr<ui::Button> headerButton(const char* imageName) {
    // System-type buttons with an image for the normal state only; the button type supplies the
    // other states.
    auto button = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    button->setImage(ui::AssetCatalog::image(imageName), ui::ControlState::normal);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

}  // namespace

// The title is kept until setupViews puts it in the label.
TitledToolbar::TitledToolbar(const cg::Rect& frame, std::string title) : ui::View(frame), title_(std::move(title)) {}

TitledToolbar::TitledToolbar(const ns::Coder& coder) : ui::View(coder) {
    // Called after the base view is built from the archive; the bar cannot be restored this way.
    ns::initCoderNotImplemented();
}

cg::Size TitledToolbar::intrinsicContentSize() const {
    // The main screen's width whatever the frame, so a 390-wide screen gives 390 × 163.
    return {ui::Screen::main().bounds().width(), naturalHeight};
}

void TitledToolbar::setupViews() {
    setBackgroundColor(ui::AssetCatalog::color("app_fgColor"));
    // One shared handle to this bar serves as the target for both buttons.
    const auto bar = ns::sharedSelf(this);

    cancelButton = headerButton("cancel-button");
    // A pointer to the pure virtual member, so the tap runs the concrete bar's override.
    cancelButton->addTarget(bar, &TitledToolbar::didTapCancelButton, ui::ControlEvents::touchUpInside);
    addSubview(cancelButton);

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText(title_);
    titleLabel->setTextColor(ui::Color::white());
    // The shared Inter semibold font at 16 points.
    titleLabel->setFont(interSemiBold()->withSize(titleFontSize));
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(titleLabel);

    applyButton = headerButton("apply-button");
    // Touch-up inside only: a drag that ends outside the button is no tap.
    applyButton->addTarget(bar, &TitledToolbar::didTapApplyButton, ui::ControlEvents::touchUpInside);
    addSubview(applyButton);
}

void TitledToolbar::setupConstraints() {
    // Needs both buttons and the label from setupViews, which make() runs first. The title gets no
    // width or height constraint, so its own size sets it. It sits 5 points lower than the
    // buttons' tops, at 17 against 12.
    ui::LayoutConstraint::activate({
        cancelButton->leadingAnchor().constraint(leadingAnchor(), 24),
        cancelButton->topAnchor().constraint(topAnchor(), 12),
        cancelButton->widthAnchor().constraint(buttonSize),
        cancelButton->heightAnchor().constraint(buttonSize),
        titleLabel->centerXAnchor().constraint(centerXAnchor()),
        titleLabel->topAnchor().constraint(topAnchor(), 17),
        applyButton->trailingAnchor().constraint(trailingAnchor(), -24),
        applyButton->topAnchor().constraint(topAnchor(), 12),
        applyButton->widthAnchor().constraint(buttonSize),
        applyButton->heightAnchor().constraint(buttonSize),
    });
}

}  // namespace quillmoren
