#pragma once

#include <optional>

namespace quillmoren {

// The crop formats, in the order of the format strip.
enum class CropType {
    aspect_free,
    aspect_1_1,
    aspect_2_3,
    aspect_3_2,
    aspect_3_4,
    aspect_4_3,
    aspect_4_5,
    aspect_5_4,
    aspect_phone,
    aspect_cover,
};

// Width divided by height of the format's rectangle; none for "Free", which
// is resized freely. "Phone" reads the main screen's bounds at each call.
std::optional<double> ratio(CropType type);

}  // namespace quillmoren
