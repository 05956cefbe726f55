#pragma once

#include "platform/ui/ImageFiles/ImageDecoder.h"

namespace ui {

// The cameras a picker may ask for. This machine has no camera: a still
// image named by a platform setting (PhotoSettings::frontCameraImage) stands
// in for the front one, and there is never a rear one.
class Camera {
public:
    enum class Device { rear, front };

    // Whether the device exists: only the front one, and only while the
    // setting names an existing file.
    static bool isDeviceAvailable(Device device);
    // A shot of the device: its file decoded as a photo picked from the
    // library (ImageDecoder::decodeFile). An error when the device is absent
    // or the file does not decode.
    static ImageDecodeResult capture(Device device);
};

}  // namespace ui
