#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Photos/PickerScreenView.h"

namespace ui {

class ImageView;

// The picker's camera screen, full screen on black: the camera's shot
// (Camera::capture, decoded as the library decodes a pick) filling the
// screen, a round shutter at the bottom and Cancel beside it. The shutter
// hands the shot over. Without a shot (no camera, or its file does not
// decode), a line says so and the shutter is disabled.
class CameraScreenView : public PickerScreenView {
public:
    static constexpr double shutterDiameter = 72;
    static constexpr const char* noCameraText = "No camera available";

    CameraScreenView(const cg::Rect& frame, std::shared_ptr<Image> shot);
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
