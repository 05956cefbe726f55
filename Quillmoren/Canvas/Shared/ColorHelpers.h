#pragma once

#include <string_view>

#include "platform/ui/Color.h"

namespace quillmoren {

// A colour's red, green, blue and alpha components, each from 0 to 1.
struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const RGBA&) const = default;
};

// The components of `color`, in the order red, green, blue, alpha. A colour
// with no RGB form leaves them at 0.
RGBA rgba(const ui::Color& color);

// The program's hex colour initialiser: "#RRGGBB" (opaque) or "#RRGGBBAA",
// with white space around it ignored and digits in either case. It never
// fails: any other form gives opaque black, or the colour of the hex digits
// read when the string, prefix included, happens to be 7 or 9 characters
// long. Only the "#" forms are decoded: "0X" and bare digits give black.
ui::Color colorFromHex(std::string_view hex);

}  // namespace quillmoren
