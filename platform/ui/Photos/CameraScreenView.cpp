/*
 * Builds the camera screen on top of PickerScreenView: a full-bleed preview of the shot, a round
 * shutter button, and the base class's cancel button lined up beside the shutter. Tapping the
 * shutter picks the shot. Without a shot, the shutter is dimmed and disabled and the base class
 * shows a message. setUp must run after construction, because it wires the shutter to this view's
 * shared self.
 */
#include "platform/ui/Photos/CameraScreenView.h"

#include "platform/ns/SharedSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace ui {
namespace {
constexpr double bottomGap = 24;
constexpr double sideMargin = 24;
constexpr double ringWidth = 4;
}  // namespace

CameraScreenView::CameraScreenView(const cg::Rect& frame, std::shared_ptr<Image> shot)
    : PickerScreenView(frame, Color::white(), Color::white()), picture_(std::move(shot)) {
    setBackgroundColor(Color::black());
    preview_ = std::make_shared<ImageView>(bounds());
    preview_->setContentMode(ContentMode::scaleAspectFill);
    preview_->setClipsToBounds(true);
    preview_->setUserInteractionEnabled(false);
    preview_->setImage(picture_);
    // Index 0 keeps the preview behind the shutter and behind the base class's cancel button and
    // message.
    insertSubview(preview_, 0);

    // A white disc inside a white ring.
    shutter_ = std::make_shared<Button>(Button::ButtonType::custom);
    shutter_->setBackgroundColor(Color::white());
    shutter_->layer()->setCornerRadius(shutterDiameter / 2);
    shutter_->layer()->setBorderWidth(ringWidth);
    shutter_->layer()->setBorderColor(Color::black().withAlphaComponent(0.5));
    addSubview(shutter_);
    if (!picture_) {
        shutter_->setEnabled(false);
        shutter_->setAlpha(0.3);
        showMessage(noCameraText);
    }
}

CameraScreenView::~CameraScreenView() = default;

void CameraScreenView::setUp() {
    // Wired here rather than in the constructor, since it needs the view's shared self.
    shutter_->addTarget(ns::sharedSelf(this),
                        &CameraScreenView::shutterTapped, ControlEvents::touchUpInside);
}

void CameraScreenView::shutterTapped() {
    // The shutter is disabled without a picture; this check also covers a call that arrives
    // anyway.
    if (picture_) pick(picture_);
}

void CameraScreenView::layoutSubviews() {
    const cg::Rect b = bounds();
    preview_->setFrame(b);
    // The shutter's bottom edge sits bottomGap points above the bottom safe inset, and its centre
    // lies half a diameter higher.
    const double centreY = b.maxY() - safeAreaInsets().bottom - bottomGap - shutterDiameter / 2;
    shutter_->setFrame({b.midX() - shutterDiameter / 2, centreY - shutterDiameter / 2, shutterDiameter,
                        shutterDiameter});
    const cg::Size cancel = cancelButton()->intrinsicContentSize();
    // The cancel button is 44 points tall and centred on the shutter's centre line, so the two
    // controls line up. It is at least 44 points wide.
    cancelButton()->setFrame({sideMargin, centreY - 22, std::max(44.0, cancel.width), 44});
    placeMessage(b);
}

}  // namespace ui
