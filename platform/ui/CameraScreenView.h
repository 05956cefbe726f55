#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/PickerScreenView.h"

namespace ui {

class ImageView;

// The picker's camera screen, full screen on black: the camera's picture
// (the image file standing in for it) filling the screen, a round shutter
// at the bottom and Cancel beside it. The shutter hands over the picture,
// decoded as the library decodes a pick. Without a camera, or when its file
// does not decode, a line says so and the shutter is disabled.
class CameraScreenView : public PickerScreenView {
public:
    static constexpr double shutterDiameter = 72;
    static constexpr const char* noCameraText = "No camera available";

    // `imageFile`: the file standing in for the camera; none for no camera.
    CameraScreenView(const cg::Rect& frame, const std::optional<std::string>& imageFile);
    ~CameraScreenView() override;

    const std::shared_ptr<Button>& shutterButton() const { return shutter_; }
    const std::shared_ptr<ImageView>& previewView() const { return preview_; }

    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    void shutterTapped();

    std::shared_ptr<Image> picture_;
    std::shared_ptr<ImageView> preview_;
    std::shared_ptr<Button> shutter_;
};

}  // namespace ui
