/*
 * Builds the retouch bar on top of the group bar: three tools, each with a width and an opacity
 * SingleSlider, plus two icons on a row between the header and the tool strip. setupViews makes
 * the six sliders hidden and wires each one's begin, change and release to its own action.
 * setupConstraints then stacks each tool's sliders in one shared place. selectTool shows only the
 * chosen tool's pair, marks its item and reports it. Every slider action funnels into a width or
 * opacity helper, which forwards the slider's value, or on release the tool type, to the delegate
 * while one is still alive.
 */
#include "Quillmoren/Editor/RetouchToolbar.h"

#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

namespace {

// The strip's items in this order; selectTool switches on each item's type, not its position, to
// pick the slider pair.
ToolbarItems retouchTools() {
    return {makeToolbarItem(ToolType::spotHeal, "Spot Heal", "retouch-spot-heal"),
            makeToolbarItem(ToolType::smooth, "Smooth", "retouch-smooth"),
            makeToolbarItem(ToolType::whiten, "Whiten", "retouch-whiten")};
}

// An asset image view sized by constraints; setupConstraints pins only its leading edge and
// vertical centre, so its size comes from the image.
std::shared_ptr<ui::ImageView> icon(const char* name) {
    auto view = std::make_shared<ui::ImageView>();
    view->setImage(ui::AssetCatalog::image(name));
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

}  // namespace

// The frame, the title, a 70 × 49 cell size and the three items go to the group bar; views are
// built later, by make().
RetouchToolbar::RetouchToolbar(Token, const cg::Rect& frame)
    : GroupToolbar(frame, "RETOUCH", {70, 49}, retouchTools()) {}

// Builds one slider and registers three of this bar's actions on it, so every slider reports
// through the same helpers; the caller keeps the returned pointer in its field.
std::shared_ptr<SingleSlider> RetouchToolbar::makeSlider(float minimum, float maximum, float value,
                                                         Action begin, Action change, Action end) {
    auto slider = std::make_shared<SingleSlider>();
    // Stays hidden until selectTool shows the pair it belongs to.
    slider->setHidden(true);
    // The target handed to the slider for all three actions is this bar, shared.
    const auto bar = ns::sharedSelf(this);
    slider->addTarget(bar, begin, ui::ControlEvents::editingDidBegin);
    slider->addTarget(bar, change, ui::ControlEvents::valueChanged);
    // The end is the finger's release; the slider's own editing did end is not bound.
    slider->addTarget(bar, end, ui::ControlEvents::touchUpInside | ui::ControlEvents::touchUpOutside);
    // Accent colour left of the thumb, gray right of it.
    slider->setMinimumTrackTintColor(ui::AssetCatalog::color("app_acColor"));
    slider->setMaximumTrackTintColor(ui::AssetCatalog::color("app_grayColor"));
    slider->setMinimumValue(minimum);
    slider->setMaximumValue(maximum);
    // The value is set after the range, so it is taken within 20–100 or 0–100 rather than the
    // slider's earlier range.
    slider->setValue(value);
    slider->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added to the bar now because setupConstraints pins it to the row guide and the icons.
    addSubview(slider);
    return slider;
}

void RetouchToolbar::setupViews() {
    // The base builds the header and the strip first; the row constraints later refer to its
    // collectionView.
    GroupToolbar::setupViews();
    using Bar = RetouchToolbar;
    // Ranges and starting values: spot heal 30 and 100, smooth 100 and 60, whiten 50 and 50
    // (width, then opacity); each slider keeps its value while hidden.
    spotSliderWidth = makeSlider(20, 100, 30, &Bar::editingDidBeginForSpotSliderWidth,
                                 &Bar::valueChangedForSpotSliderWidth, &Bar::editingDidEndForSpotSliderWidth);
    spotSliderOpacity =
        makeSlider(0, 100, 100, &Bar::editingDidBeginForSpotSliderOpacity,
                   &Bar::valueChangedForSpotSliderOpacity, &Bar::editingDidEndForSpotSliderOpacity);
    smoothSliderWidth =
        makeSlider(20, 100, 100, &Bar::editingDidBeginForSmoothSliderWidth,
                   &Bar::valueChangedForSmoothSliderWidth, &Bar::editingDidEndForSmoothSliderWidth);
    smoothSliderOpacity =
        makeSlider(0, 100, 60, &Bar::editingDidBeginForSmoothSliderOpacity,
                   &Bar::valueChangedForSmoothSliderOpacity, &Bar::editingDidEndForSmoothSliderOpacity);
    whitenSliderWidth =
        makeSlider(20, 100, 50, &Bar::editingDidBeginForWhitenSliderWidth,
                   &Bar::valueChangedForWhitenSliderWidth, &Bar::editingDidEndForWhitenSliderWidth);
    whitenSliderOpacity =
        makeSlider(0, 100, 50, &Bar::editingDidBeginForWhitenSliderOpacity,
                   &Bar::valueChangedForWhitenSliderOpacity, &Bar::editingDidEndForWhitenSliderOpacity);

    // The icons are shared by all three tools and stay visible whatever tool is selected.
    imageViewWidth = icon("retouch-width");
    addSubview(imageViewWidth);
    imageViewOpacity = icon("retouch-opacity");
    addSubview(imageViewOpacity);
}

void RetouchToolbar::setupConstraints() {
    // Must run first: the row's bottom is tied to collectionView's top.
    GroupToolbar::setupConstraints();
    // A guide, not a view, so the row takes no touches and draws nothing.
    sliderRow_ = std::make_shared<ui::LayoutGuide>();
    addLayoutGuide(sliderRow_);
    // Layout: the width icon sits 16 points in from the row's leading edge, and the width slider
    // runs from 10 points after it to 16 points before the centre. The opacity icon and slider
    // mirror this on the right half. On a 390-wide bar the width slider ends at x = 179 and the
    // opacity icon starts at x = 211. No slider gets a height constraint; each is only centred on
    // the row.
    const auto& row = *sliderRow_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints = {
        row.leadingAnchor().constraint(leadingAnchor()),
        row.trailingAnchor().constraint(trailingAnchor()),
        row.topAnchor().constraint(topAnchor(), rowTop),
        row.bottomAnchor().constraint(collectionView->topAnchor()),
        imageViewWidth->leadingAnchor().constraint(row.leadingAnchor(), iconInset),
        imageViewWidth->centerYAnchor().constraint(row.centerYAnchor()),
        spotSliderWidth->leadingAnchor().constraint(imageViewWidth->trailingAnchor(), iconToSlider),
        spotSliderWidth->centerYAnchor().constraint(row.centerYAnchor()),
        spotSliderWidth->trailingAnchor().constraint(row.centerXAnchor(), -iconInset),
        imageViewOpacity->leadingAnchor().constraint(row.centerXAnchor(), iconInset),
        imageViewOpacity->centerYAnchor().constraint(row.centerYAnchor()),
        spotSliderOpacity->leadingAnchor().constraint(imageViewOpacity->trailingAnchor(), iconToSlider),
        spotSliderOpacity->centerYAnchor().constraint(row.centerYAnchor()),
        spotSliderOpacity->trailingAnchor().constraint(row.trailingAnchor(), -iconInset),
    };
    // The other tools' sliders share the spot heal sliders' places.
    for (const auto& [slider, place] : {std::pair{smoothSliderWidth, spotSliderWidth},
                                        {whitenSliderWidth, spotSliderWidth},
                                        {smoothSliderOpacity, spotSliderOpacity},
                                        {whitenSliderOpacity, spotSliderOpacity}}) {
        // Leading, centre and trailing copied from the spot heal slider, so moving the spot heal
        // places moves all three tools' sliders with them.
        constraints.push_back(slider->leadingAnchor().constraint(place->leadingAnchor()));
        constraints.push_back(slider->centerYAnchor().constraint(place->centerYAnchor()));
        constraints.push_back(slider->trailingAnchor().constraint(place->trailingAnchor()));
    }
    // Activated together so the whole layout takes effect as one batch.
    ui::LayoutConstraint::activate(constraints);
}

void RetouchToolbar::selectTool(std::size_t index) {
    // Hiding all six first means any earlier selection's pair is cleared whatever was shown
    // before.
    for (const auto& slider : {spotSliderWidth, spotSliderOpacity, smoothSliderWidth, smoothSliderOpacity,
                               whitenSliderWidth, whitenSliderOpacity})
        slider->setHidden(true);
    // at() throws std::out_of_range for an index past the items, and by then all six sliders are
    // already hidden.
    const auto& item = items.at(index);
    const auto show = [](const std::shared_ptr<SingleSlider>& width,
                         const std::shared_ptr<SingleSlider>& opacity) {
        width->setHidden(false);
        opacity->setHidden(false);
    };
    // The pair is chosen by the item's type; the item's index plays no part here.
    switch (item->type) {
        case ToolType::spotHeal:
            show(spotSliderWidth, spotSliderOpacity);
            break;
        case ToolType::smooth:
            show(smoothSliderWidth, smoothSliderOpacity);
            break;
        case ToolType::whiten:
            show(whitenSliderWidth, whitenSliderOpacity);
            break;
        // Any other type shows no sliders but is still marked selected and reported below.
        default:
            break;
    }
    // Clearing every entry before setting one keeps exactly one item selected.
    for (const auto& entry : items) entry->selected = false;
    item->selected = true;
    // Selection and slider visibility have already changed even when the delegate is gone.
    if (const auto delegate = this->delegate.lock()) delegate->retouchToolbarDidSelectItem(item);
}

void RetouchToolbar::didTapCancelButton() {
    // With no live delegate the tap is dropped; nothing else happens on Cancel.
    if (const auto delegate = this->delegate.lock())
        delegate->retouchToolbarDidTapCancel(ns::sharedSelf(this));
}

void RetouchToolbar::didTapApplyButton() {
    // As with Cancel, a missing delegate means the tap does nothing.
    if (const auto delegate = this->delegate.lock())
        delegate->retouchToolbarDidTapApply(ns::sharedSelf(this));
}

void RetouchToolbar::widthEditingDidBegin(const SingleSlider& slider) {
    // The slider's float value is widened to double for the delegate; the same helper serves all
    // three width sliders.
    if (const auto delegate = this->delegate.lock())
        delegate->retouchToolbarWidthEditingDidBegin(slider.value());
}

void RetouchToolbar::widthValueChanged(const SingleSlider& slider) {
    // Sent on each value change during a drag, with the current value.
    if (const auto delegate = this->delegate.lock())
        delegate->retouchToolbarWidthValueChanged(slider.value());
}

// The release carries the tool type only, not the final value; the delegate has already had the
// value through the change calls.
void RetouchToolbar::widthEditingDidEnd(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->retouchToolbarWidthEditingDidEnd(type);
}

// Opacity counterpart of widthEditingDidBegin, fed by the three opacity sliders.
void RetouchToolbar::opacityEditingDidBegin(const SingleSlider& slider) {
    if (const auto delegate = this->delegate.lock())
        delegate->retouchToolbarOpacityEditingDidBegin(slider.value());
}

// Sends the current opacity, widened to double, on each change.
void RetouchToolbar::opacityValueChanged(const SingleSlider& slider) {
    if (const auto delegate = this->delegate.lock())
        delegate->retouchToolbarOpacityValueChanged(slider.value());
}

// Like the width end, this passes only which tool's opacity slider was released.
void RetouchToolbar::opacityEditingDidEnd(ToolType type) {
    if (const auto delegate = this->delegate.lock()) delegate->retouchToolbarOpacityEditingDidEnd(type);
}

// Each of the eighteen actions from here on connects one slider event to a shared helper. Begin
// and change pass their own slider, and end passes the tool that owns the slider.
void RetouchToolbar::editingDidBeginForSpotSliderWidth() {
    widthEditingDidBegin(*spotSliderWidth);
}
void RetouchToolbar::valueChangedForSpotSliderWidth() {
    widthValueChanged(*spotSliderWidth);
}
void RetouchToolbar::editingDidEndForSpotSliderWidth() {
    widthEditingDidEnd(ToolType::spotHeal);
}
void RetouchToolbar::editingDidBeginForSpotSliderOpacity() {
    opacityEditingDidBegin(*spotSliderOpacity);
}
void RetouchToolbar::valueChangedForSpotSliderOpacity() {
    opacityValueChanged(*spotSliderOpacity);
}
void RetouchToolbar::editingDidEndForSpotSliderOpacity() {
    opacityEditingDidEnd(ToolType::spotHeal);
}
void RetouchToolbar::editingDidBeginForSmoothSliderWidth() {
    widthEditingDidBegin(*smoothSliderWidth);
}
void RetouchToolbar::valueChangedForSmoothSliderWidth() {
    widthValueChanged(*smoothSliderWidth);
}
void RetouchToolbar::editingDidEndForSmoothSliderWidth() {
    widthEditingDidEnd(ToolType::smooth);
}
void RetouchToolbar::editingDidBeginForSmoothSliderOpacity() {
    opacityEditingDidBegin(*smoothSliderOpacity);
}
void RetouchToolbar::valueChangedForSmoothSliderOpacity() {
    opacityValueChanged(*smoothSliderOpacity);
}
void RetouchToolbar::editingDidEndForSmoothSliderOpacity() {
    opacityEditingDidEnd(ToolType::smooth);
}
void RetouchToolbar::editingDidBeginForWhitenSliderWidth() {
    widthEditingDidBegin(*whitenSliderWidth);
}
void RetouchToolbar::valueChangedForWhitenSliderWidth() {
    widthValueChanged(*whitenSliderWidth);
}
void RetouchToolbar::editingDidEndForWhitenSliderWidth() {
    widthEditingDidEnd(ToolType::whiten);
}
void RetouchToolbar::editingDidBeginForWhitenSliderOpacity() {
    opacityEditingDidBegin(*whitenSliderOpacity);
}
void RetouchToolbar::valueChangedForWhitenSliderOpacity() {
    opacityValueChanged(*whitenSliderOpacity);
}
void RetouchToolbar::editingDidEndForWhitenSliderOpacity() {
    opacityEditingDidEnd(ToolType::whiten);
}

}  // namespace quillmoren
