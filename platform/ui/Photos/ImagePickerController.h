#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Controllers/ViewController.h"

namespace ui {

class Button;
class Image;
class ImagePickerController;

// What a picker hands over with a pick.
struct ImagePickerInfo {
    // The photo as decoded: its EXIF orientation kept as the image's
    // orientation, the pixels as stored, scale 1, its size in points upright.
    // Absent when the pick brought no image.
    std::shared_ptr<Image> originalImage;
};

// Told of what happens in a picker. The picker never dismisses itself: the
// delegate dismisses it.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // A photo was picked.
    virtual void imagePickerController(ImagePickerController& picker, const ImagePickerInfo& info) = 0;
    // Cancel was tapped.
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

// Lets the user pick a photo from the library or take one with the camera.
//
// The library: a sheet (the default presentation style) listing the photos
// of the Pictures folder and the folders below it, newest first, as a
// scrolling grid that shows at once, with Cancel. The folder is listed off
// the main thread and its photos join the grid as they are found; the
// thumbnails of the tiles in view are made off the main thread through the
// desktop's thumbnail cache and fill in as they arrive, and while the sheet
// is idle those of about a screen below and above are made ahead
// (PhotoLibraryScreenView). When the folder holds no photo, a line names it. A tapped photo is decoded off
// the main thread (the grid taking no tap meanwhile) and handed over on the
// main queue; one that does not decode is marked unreadable in
// the grid and the picker stays open, telling nothing.
//
// The camera: a front camera exists only where the platform's settings name
// an image file for it (PhotoSettings::frontCameraImage); its screen shows
// that picture full screen with a shutter, which hands it over decoded as
// the library does, and Cancel.
//
// The source type, camera device and editing flag are read when the view
// loads. Editing is kept and offers no editing step.
class ImagePickerController : public ViewController {
public:
    enum class SourceType { photoLibrary, camera };
    enum class CameraDevice { rear, front };

    // Whether the device has a camera (only a front one can exist here).
    static bool isCameraDeviceAvailable(CameraDevice device);

    ImagePickerController();
    ~ImagePickerController() override;

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType type) { sourceType_ = type; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    CameraDevice cameraDevice() const { return cameraDevice_; }
    void setCameraDevice(CameraDevice device) { cameraDevice_ = device; }

    // Held weakly.
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadView() override;

private:
    void picked(const std::shared_ptr<Image>& image);
    void cancelTapped();

    SourceType sourceType_ = SourceType::photoLibrary;
    bool allowsEditing_ = false;
    CameraDevice cameraDevice_ = CameraDevice::rear;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
};

}  // namespace ui
