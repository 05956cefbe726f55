#pragma once

#include <memory>

#include "Quillmoren/App/CropViewControllerDelegate.h"
#include "Quillmoren/App/WelcomePickerMode.h"
#include "Quillmoren/App/WelcomeViewModel.h"
#include "Quillmoren/App/WelcomeViewWireframe.h"
#include "Quillmoren/Screens/ViewController.h"
#include "platform/ui/Photos/ImagePickerController.h"

namespace ui {
class BusyIndicator;
class Button;
class Font;
class ImageView;
class Label;
}  // namespace ui

namespace quillmoren {

// The window's root for the whole run: an example picture, a title and two
// buttons. Gallery opens the photo library, Camera the front camera (only
// where there is one). A picked photo is logged by its source, redrawn
// upright and scaled to fit maxPhotoSide on a worker, and shown in the crop
// flow, presented full screen.
//
// Build it with std::make_shared: its buttons, the picker and the queued
// presentation refer to it weakly.
class WelcomeViewController : public ViewController,
                              public CropViewControllerDelegate,
                              public ui::ImagePickerControllerDelegate {
public:
    // Neither side of the photo handed to the crop flow exceeds this (points).
    static constexpr double maxPhotoSide = 4000;

    WelcomeViewController(std::shared_ptr<WelcomeViewModel> model,
                          std::shared_ptr<WelcomeViewWireframe> wireframe);
    // Stops the program: the screen is built in code only.
    explicit WelcomeViewController(const ns::Coder& coder);
    ~WelcomeViewController() override;

    const std::shared_ptr<WelcomeViewModel> model;
    const std::shared_ptr<WelcomeViewWireframe> wireframe;
    // Made when the view loads.
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> subtitleLabel;
    std::shared_ptr<ui::Button> galleryButton;
    std::shared_ptr<ui::Button> cameraButton;
    // Between a button's icon and its title.
    const double spacingBetweenImageAndTitle = 6;
    // The picker opened last; a cancel keeps it.
    WelcomePickerMode pickerMode = WelcomePickerMode::none;
    // While a picked photo is being prepared, off the main thread: Gallery
    // and Camera take no taps, and past a moment the screen shows that it
    // is busy.
    std::unique_ptr<ui::BusyIndicator> preparing;

    void viewDidLoad() override;

    void didTapGalleryButton() { openPicker(WelcomePickerMode::gallery); }
    void didTapCameraButton() { openPicker(WelcomePickerMode::camera); }

    void imagePickerController(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    // The crop screen never calls it.
    void cropViewControllerDidClose(CropViewController& controller) override;

    // The photo as the crop flow gets it: drawn upright into an image context
    // of its size in points at its scale (the photo itself when the context
    // yields nothing), then scaled to fit maxPhotoSide. None when scaling
    // yields nothing. Safe on any thread.
    static std::shared_ptr<ui::Image> uprightPhoto(const std::shared_ptr<ui::Image>& photo);
    static std::shared_ptr<ui::Image> preparedPhoto(const std::shared_ptr<ui::Image>& photo);

protected:
    virtual void setupViews();
    virtual void setupConstraints();
    // Notes the mode, plays a medium impact and presents the picker on a
    // later turn of the main queue.
    virtual void openPicker(WelcomePickerMode mode);
    virtual void presentGalleryPicker();
    // Presents nothing without a front camera.
    virtual void presentCameraPicker();

private:
    // The prepared photo's crop flow, presented full screen; nothing when
    // preparing yielded no photo.
    void photoDidGetPrepared(const std::shared_ptr<ui::Image>& prepared);
    // A white label in `font`, added to the view.
    std::shared_ptr<ui::Label> makeLabel(const std::string& text, std::shared_ptr<const ui::Font> font);
    // A system button with an icon before a white title, added to the view.
    std::shared_ptr<ui::Button> makeButton(const std::string& title, const std::string& imageName,
                                           std::optional<ui::Color> background);
};

}  // namespace quillmoren
