/*
 * Shared helpers for the slider-per-tool bars: constructors for the three slider kinds, three
 * placement recipes, and a list that ties slider i to item i. A bar calls addToolSlider in item
 * order, then one placement per slider. selectTool uses that list to show one slider and then
 * calls the bar's own reportSelection.
 */
#include "Quillmoren/Editor/SliderToolbar.h"

#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Label.h"

namespace quillmoren {

void SliderToolbar::addToolSlider(const std::shared_ptr<ui::Control>& slider) {
    slider->setHidden(true);
    slider->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(slider);
    // Position in this list is the item index selectTool uses, so sliders must be added in the
    // items' order.
    toolSliders_.push_back(slider);
}

std::shared_ptr<DoubleSlider> SliderToolbar::makeDoubleSlider(float minimum, float maximum, float value) {
    auto slider = std::make_shared<DoubleSlider>();
    slider->setTrackColor(ui::AssetCatalog::color("app_grayColor"));
    slider->setTargetColor(ui::AssetCatalog::color("app_acColor"));
    slider->minimumValue = minimum;
    slider->maximumValue = maximum;
    slider->value = value;
    // The fields are set directly, so the layers are laid out again here to draw the range and
    // value just set.
    slider->updateLayerFrames();
    return slider;
}

// Unit range starting at 0; bars needing another range set it afterwards.
std::shared_ptr<SingleSlider> SliderToolbar::makeSingleSlider() {
    auto slider = std::make_shared<SingleSlider>();
    slider->setMinimumTrackTintColor(ui::AssetCatalog::color("app_acColor"));
    slider->setMaximumTrackTintColor(ui::AssetCatalog::color("app_grayColor"));
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setValue(0);
    return slider;
}

// Only the minimum track gets the accent colour; the maximum track keeps the platform default.
std::shared_ptr<ui::Slider> SliderToolbar::makePlainSlider() {
    auto slider = std::make_shared<ui::Slider>();
    slider->setMinimumValue(20);
    slider->setMaximumValue(150);
    slider->setValue(40);
    slider->setMinimumTrackTintColor(ui::AssetCatalog::color("app_acColor"));
    return slider;
}

// Stretches to fill the vertical gap; it needs titleLabel and collectionView, so the base setup
// must already have run.
void SliderToolbar::placeBetweenTitleAndStrip(ui::View& slider) {
    ui::LayoutConstraint::activate({
        slider.leadingAnchor().constraint(leadingAnchor(), 70),
        slider.trailingAnchor().constraint(trailingAnchor(), -70),
        slider.topAnchor().constraint(titleLabel->bottomAnchor()),
        slider.bottomAnchor().constraint(collectionView->topAnchor()),
    });
}

void SliderToolbar::placeAtOwnHeight(ui::View& slider) {
    ui::LayoutConstraint::activate({
        slider.leadingAnchor().constraint(leadingAnchor(), 70),
        slider.trailingAnchor().constraint(trailingAnchor(), -70),
        slider.topAnchor().constraint(topAnchor(), 49),
        slider.heightAnchor().constraint(slider.intrinsicContentSize().height),
    });
}

// Centred at 264 points wide, whatever the bar's width, so it does not shrink with narrower bars.
void SliderToolbar::placeCentred(ui::View& slider) {
    ui::LayoutConstraint::activate({
        slider.centerXAnchor().constraint(centerXAnchor()),
        slider.topAnchor().constraint(topAnchor(), 49),
        slider.widthAnchor().constraint(plainSliderWidth),
        slider.heightAnchor().constraint(slider.intrinsicContentSize().height),
    });
}

void SliderToolbar::selectTool(std::size_t index) {
    for (const auto& slider : toolSliders_) slider->setHidden(true);
    // An index with no slider (for example 4 with three sliders) just leaves all of them hidden.
    if (index < toolSliders_.size()) toolSliders_[index]->setHidden(false);
    // at() throws std::out_of_range when the index is past the items, after the sliders have been
    // hidden.
    reportSelection(items.at(index));
}

}  // namespace quillmoren
