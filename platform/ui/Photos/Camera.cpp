/*
 * Maps a camera device to a file: only the front device has one, named by PhotoSettings, and it
 * counts only while the path is an existing regular file. capture decodes that file.
 */
#include "platform/ui/Photos/Camera.h"

#include <filesystem>

#include "platform/ui/Photos/PhotoSettings.h"

namespace ui {
namespace {

std::optional<std::string> fileOf(Camera::Device device) {
    if (device != Camera::Device::front) return std::nullopt;
    auto path = PhotoSettings::frontCameraImage();
    std::error_code error;
    // The error_code overload makes a failed filesystem check count as no camera instead of
    // throwing.
    if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
    return path;
}

}  // namespace

bool Camera::isDeviceAvailable(Device device) { return fileOf(device).has_value(); }

ImageDecodeResult Camera::capture(Device device) {
    const auto path = fileOf(device);
    if (!path) return {nullptr, "There is no such camera."};
    return ImageDecoder::decodeFile(*path);
}

}  // namespace ui
