/*
 * Builds the picker's screen when its view loads, choosing a camera or a library screen by the
 * source type. It routes a pick and a Cancel tap to the delegate, which is held weakly.
 */
#include "platform/ui/Photos/ImagePickerController.h"

#include "platform/ns/SharedSelf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Photos/Camera.h"
#include "platform/ui/Photos/CameraScreenView.h"
#include "platform/ui/Photos/PhotoLibraryScreenView.h"
#include "platform/ui/Photos/PhotoSettings.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

Camera::Device cameraOf(ImagePickerController::CameraDevice device) {
    return device == ImagePickerController::CameraDevice::front ? Camera::Device::front : Camera::Device::rear;
}

}  // namespace

bool ImagePickerController::isCameraDeviceAvailable(CameraDevice device) {
    return Camera::isDeviceAvailable(cameraOf(device));
}

ImagePickerController::ImagePickerController() = default;

ImagePickerController::~ImagePickerController() = default;

void ImagePickerController::loadView() {
    const cg::Rect frame = Screen::main().bounds();
    std::shared_ptr<PickerScreenView> screen;
    if (sourceType_ == SourceType::camera) {
        // The shot is taken now, from the camera device set at this moment; when there is no
        // image, the camera screen handles it.
        screen = PickerScreenView::make<CameraScreenView>(frame, Camera::capture(cameraOf(cameraDevice_)).image);
    } else {
        screen = PickerScreenView::make<PhotoLibraryScreenView>(frame, PhotoSettings::picturesFolder());
    }
    const auto self = ns::sharedSelf(this);
    std::weak_ptr<ImagePickerController> weak = self;
    // The screen holds the picker only weakly, so a pick that comes after the picker is gone does
    // nothing.
    screen->setPicked([weak](const std::shared_ptr<Image>& image) {
        if (const auto picker = weak.lock()) picker->picked(image);
    });
    screen->cancelButton()->addTarget(self, &ImagePickerController::cancelTapped, ControlEvents::touchUpInside);
    setView(screen);
}

void ImagePickerController::picked(const std::shared_ptr<Image>& image) {
    // Holds the picker for the length of the delegate call, since the delegate dismisses it and
    // may let go of every other reference.
    const auto keep = shared_from_this();
    if (const auto delegate = delegate_.lock()) delegate->imagePickerController(*this, ImagePickerInfo{image});
}

void ImagePickerController::cancelTapped() {
    const auto keep = shared_from_this();
    if (const auto delegate = delegate_.lock()) delegate->imagePickerControllerDidCancel(*this);
}

}  // namespace ui
