/*
 * Runs the photo-choice screen. viewDidLoad builds the example picture, two labels and two buttons
 * and constrains them. A tap records the picker mode, plays a haptic and presents a library or
 * front-camera picker on a later main-queue turn. When the picker returns a photo, it is logged by
 * the recorded mode and the buttons are blocked by a BusyIndicator. The photo is then scaled or
 * redrawn upright on a shared worker queue. The result comes back on the main queue to
 * photoDidGetPrepared, which drops the indicator and presents the crop flow built by the resolver.
 * Every deferred block holds the screen weakly.
 */
#include "Quillmoren/App/WelcomeViewController.h"

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/Canvas/Shared/ImageHelpers.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "Quillmoren/Canvas/Shared/UprightFit.h"
#include "platform/ns/Coder.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/FeedbackGenerator.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

namespace {

// Where picked photos are redrawn upright and scaled, one after another.
ns::WorkerQueue& preparationQueue() {
    // A function-local static is built on first use, and C++ guarantees its initialisation runs
    // once even across threads. Every screen instance shares this one queue.
    static ns::WorkerQueue queue;
    return queue;
}

// Shared by the picture and both buttons.
constexpr double cornerRadius = 16;
constexpr double titleFontSize = 28;
constexpr double subtitleFontSize = 18;
constexpr double buttonFontSize = 20;
constexpr double buttonHeight = 60;
constexpr double sideInset = 30;
// The picture's bottom lies this far above the root view's bottom.
constexpr double pictureBottomInset = 300;
// The camera button's background is the accent at this alpha.
constexpr double cameraBackgroundAlpha = 0.2;

}  // namespace

WelcomeViewController::WelcomeViewController(std::shared_ptr<WelcomeViewModel> model,
                                             std::shared_ptr<WelcomeViewWireframe> wireframe)
    : model(std::move(model)), wireframe(std::move(wireframe)) {}

WelcomeViewController::WelcomeViewController(const ns::Coder& coder) : ViewController(coder) {}

// Defined here because ui::BusyIndicator is only forward-declared in the header, and
// std::unique_ptr needs the complete type to destroy it.
WelcomeViewController::~WelcomeViewController() = default;

void WelcomeViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // setupViews must come first, because setupConstraints uses every view it creates.
    setupViews();
    setupConstraints();
}

std::shared_ptr<ui::Button> WelcomeViewController::makeButton(const std::string& title,
                                                              const std::string& imageName,
                                                              std::optional<ui::Color> background) {
    // The icon gets a right inset and the title a left inset of spacingBetweenImageAndTitle (6
    // points) each, which opens a gap between them.
    auto button = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    button->layer()->setCornerRadius(cornerRadius);
    // An empty optional is passed on unchanged, as happens for the camera button when the accent
    // colour is missing.
    button->setBackgroundColor(background);
    button->setImageEdgeInsets({0, 0, 0, spacingBetweenImageAndTitle});
    button->setTitleEdgeInsets({0, spacingBetweenImageAndTitle, 0, 0});
    button->setTitle(title, ui::ControlState::normal);
    button->setImage(ui::AssetCatalog::image(imageName), ui::ControlState::normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::normal);
    button->titleLabel()->setFont(interSemiBold()->withSize(buttonFontSize));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Adds to the root view itself, so the view must already exist; both helpers are called from
    // setupViews.
    view()->addSubview(button);
    return button;
}

std::shared_ptr<ui::Label> WelcomeViewController::makeLabel(const std::string& text,
                                                            std::shared_ptr<const ui::Font> font) {
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setTextColor(ui::Color::white());
    label->setFont(std::move(font));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(label);
    return label;
}

void WelcomeViewController::setupViews() {
    const auto root = view();
    // Requires the controller to be owned by a std::shared_ptr by now; this one pointer is the
    // target of both buttons.
    const auto me = ns::sharedSelf(this);
    root->setBackgroundColor(ui::AssetCatalog::color("app_bgColor"));
    // May be empty when the asset is missing. The picture and the gallery button then receive the
    // empty value as is.
    const auto accent = ui::AssetCatalog::color("app_acColor");

    imageView = std::make_shared<ui::ImageView>();
    imageView->layer()->setCornerRadius(cornerRadius);
    imageView->setClipsToBounds(true);
    imageView->setBackgroundColor(accent);
    imageView->setContentMode(ui::View::ContentMode::scaleAspectFill);
    imageView->setImage(ui::AssetCatalog::image("main-example"));
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(imageView);

    titleLabel = makeLabel("Choose photo to edit", interSemiBold()->withSize(titleFontSize));
    subtitleLabel = makeLabel("or take a new one", interMedium()->withSize(subtitleFontSize));

    galleryButton = makeButton("Gallery", "welcome-gallery", accent);
    galleryButton->addTarget(me, &WelcomeViewController::didTapGalleryButton,
                             ui::ControlEvents::touchUpInside);
    // withAlphaComponent needs an actual colour, so a missing accent leaves the camera button with
    // no background instead of one at alpha 0.2.
    cameraButton =
        makeButton("Camera", "welcome-camera",
                   accent ? std::optional(accent->withAlphaComponent(cameraBackgroundAlpha)) : std::nullopt);
    cameraButton->addTarget(me, &WelcomeViewController::didTapCameraButton, ui::ControlEvents::touchUpInside);
}

void WelcomeViewController::setupConstraints() {
    const auto root = view();
    // Horizontally, the picture and both buttons span the width less 30 points on each side, and
    // the labels are only centred. Vertically the chain rises from the safe area's bottom: camera
    // 20 points above it, gallery 24 above camera, subtitle 24 above gallery, title 4 above
    // subtitle, each button 60 points tall.
    const auto& safeArea = root->safeAreaLayoutGuide();
    // The buttons stand on the safe area's bottom with the text hanging
    // above them; the picture's bottom is tied to the root's bottom, not to
    // the text.
    ui::LayoutConstraint::activate({
        imageView->topAnchor().constraint(safeArea->topAnchor(), 16),
        imageView->leadingAnchor().constraint(root->leadingAnchor(), sideInset),
        imageView->trailingAnchor().constraint(root->trailingAnchor(), -sideInset),
        imageView->bottomAnchor().constraint(root->bottomAnchor(), -pictureBottomInset),
        titleLabel->centerXAnchor().constraint(root->centerXAnchor()),
        titleLabel->bottomAnchor().constraint(subtitleLabel->topAnchor(), -4),
        subtitleLabel->centerXAnchor().constraint(root->centerXAnchor()),
        subtitleLabel->bottomAnchor().constraint(galleryButton->topAnchor(), -24),
        galleryButton->leadingAnchor().constraint(root->leadingAnchor(), sideInset),
        galleryButton->trailingAnchor().constraint(root->trailingAnchor(), -sideInset),
        galleryButton->bottomAnchor().constraint(cameraButton->topAnchor(), -24),
        galleryButton->heightAnchor().constraint(buttonHeight),
        cameraButton->leadingAnchor().constraint(root->leadingAnchor(), sideInset),
        cameraButton->trailingAnchor().constraint(root->trailingAnchor(), -sideInset),
        cameraButton->bottomAnchor().constraint(safeArea->bottomAnchor(), -20),
        cameraButton->heightAnchor().constraint(buttonHeight),
    });
}

// ---- Opening a picker ----

void WelcomeViewController::openPicker(WelcomePickerMode mode) {
    // Stored before presenting because imagePickerController reads it later to choose which event
    // to log.
    pickerMode = mode;
    ui::ImpactFeedbackGenerator(ui::ImpactFeedbackGenerator::FeedbackStyle::medium).impactOccurred();
    // The mode is captured by value and the screen weakly, so a screen released before the main
    // queue runs the block presents nothing.
    const std::weak_ptr<WelcomeViewController> weakSelf = ns::sharedSelf(this);
    ns::MainQueue::shared().async([weakSelf, mode] {
        const auto screen = weakSelf.lock();
        if (!screen) return;
        if (mode == WelcomePickerMode::camera) {
            screen->presentCameraPicker();
        } else {
            screen->presentGalleryPicker();
        }
    });
}

void WelcomeViewController::presentGalleryPicker() {
    auto picker = std::make_shared<ui::ImagePickerController>();
    // The picker's delegate is this screen as a weak pointer to its delegate base, which again
    // needs shared ownership of the controller.
    picker->setDelegate(
        std::weak_ptr<ui::ImagePickerControllerDelegate>(ns::sharedSelf(this)));
    picker->setSourceType(ui::ImagePickerController::SourceType::photoLibrary);
    picker->setAllowsEditing(false);
    present(picker, true);
}

void WelcomeViewController::presentCameraPicker() {
    auto picker = std::make_shared<ui::ImagePickerController>();
    if (!ui::ImagePickerController::isCameraDeviceAvailable(ui::ImagePickerController::CameraDevice::front))
        return;
    picker->setDelegate(
        std::weak_ptr<ui::ImagePickerControllerDelegate>(ns::sharedSelf(this)));
    picker->setSourceType(ui::ImagePickerController::SourceType::camera);
    picker->setAllowsEditing(false);
    picker->setCameraDevice(ui::ImagePickerController::CameraDevice::front);
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    present(picker, true);
}

// ---- What the picker tells ----

std::shared_ptr<ui::Image> WelcomeViewController::uprightPhoto(const std::shared_ptr<ui::Image>& photo) {
    // The bitmaps photos come in are turned without a drawing context.
    if (auto copy = uprightCopy(*photo)) return copy;
    // Fallback for images uprightCopy returns nothing for: the photo is drawn into a new context
    // of its own point size and scale, and the result is read back.
    ui::graphicsBeginImageContext(photo->size(), false, photo->scale());
    photo->draw({{0, 0}, photo->size()});
    auto upright = ui::graphicsGetImageFromCurrentImageContext();
    // The context is ended in both outcomes. An empty result falls back to the unchanged photo.
    ui::graphicsEndImageContext();
    return upright ? upright : photo;
}

std::shared_ptr<ui::Image> WelcomeViewController::preparedPhoto(const std::shared_ptr<ui::Image>& photo) {
    // A photo the fit shrinks is drawn upright by the fit itself: the pixels
    // of fitting its upright redraw, without making that redraw first.
    const auto fitted = scaledToFit(photo, maxPhotoSide);
    // The test compares object identity, not content. Any object other than the input is returned
    // directly, and getting the input itself back sends it through uprightPhoto.
    return fitted != photo ? fitted : uprightPhoto(photo);
}

void WelcomeViewController::imagePickerController(ui::ImagePickerController& picker,
                                                  const ui::ImagePickerInfo& info) {
    // The picker is dismissed first in every case, so a result without an original image just
    // closes it.
    picker.dismiss(true);
    const auto photo = info.originalImage;
    if (!photo) return;
    // Chooses the event from the mode recorded when the picker opened; none logs nothing.
    switch (pickerMode) {
        case WelcomePickerMode::gallery:
            model->eventProvider->logWelcomeGallery();
            break;
        case WelcomePickerMode::camera:
            model->eventProvider->logWelcomeCamera();
            break;
        case WelcomePickerMode::none:
            break;
    }
    // Redrawing and scaling a large photo takes a while: it runs on a worker
    // while the buttons that would pick another take no taps; the crop flow
    // follows on the main thread once the photo is ready.
    preparing = std::make_unique<ui::BusyIndicator>(
        imageView, std::vector<std::shared_ptr<ui::View>>{galleryButton, cameraButton});
    // The BusyIndicator is made before the work is queued and is reset only in
    // photoDidGetPrepared.
    const std::weak_ptr<WelcomeViewController> weakSelf = ns::sharedSelf(this);
    // preparedPhoto is static and uses no member, so only the photo and a weak pointer cross to
    // the worker.
    preparationQueue().async([weakSelf, photo] {
        auto prepared = preparedPhoto(photo);
        // The result is moved into a main-queue block, so photoDidGetPrepared runs where views and
        // presentation are handled. It is skipped if the screen was released in the meantime.
        ns::MainQueue::shared().async([weakSelf, prepared = std::move(prepared)] {
            if (const auto screen = weakSelf.lock()) screen->photoDidGetPrepared(prepared);
        });
    });
}

void WelcomeViewController::photoDidGetPrepared(const std::shared_ptr<ui::Image>& prepared) {
    // Resetting first re-enables the buttons even when preparation produced nothing and the method
    // returns.
    preparing.reset();
    if (!prepared) return;
    // The crop flow reports back to this screen through a weak delegate pointer.
    const auto crop = wireframe->resolver->makeCrop(
        prepared, std::weak_ptr<CropViewControllerDelegate>(ns::sharedSelf(this)));
    crop->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    // Goes ahead once the picker's dismissal has ended, if it still runs.
    present(crop, true);
}

void WelcomeViewController::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismiss(true);
}

void WelcomeViewController::cropViewControllerDidClose(CropViewController&) {}

}  // namespace quillmoren
