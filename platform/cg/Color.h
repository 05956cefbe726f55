#pragma once

#include <ostream>

namespace cg {

// A drawing colour: red, green, blue and straight alpha, each from 0 to 1.
// Contexts in a grey colour space take its luminance.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;

    bool operator==(const Color&) const = default;
    static constexpr Color gray(double white, double alpha = 1) { return {white, white, white, alpha}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
};

std::ostream& operator<<(std::ostream& os, const Color& color);

}  // namespace cg
