#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/ui/Image.h"

namespace ui {

// The orientation tag of EXIF data (TIFF-structured, with or without the
// "Exif\0\0" prefix JPEG uses); absent when there is none or it is invalid.
std::optional<Image::Orientation> exifOrientation(std::span<const std::uint8_t> exif);

}  // namespace ui
