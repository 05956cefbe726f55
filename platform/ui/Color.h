#pragma once

#include <memory>
#include <ostream>

#include "platform/cg/Color.h"

namespace ui {

// A colour in device RGB with straight (not premultiplied) alpha; each
// component a double from 0 to 1.
//
// Layers below this framework take colours as cg::Color. A ui::Color turns
// into one implicitly, so views and the program hand their colours to layers
// as they are; the way back (a layer's colour read as a ui::Color) is
// explicit, so comparing the two kinds has one meaning only.
class Color {
public:
    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}
    constexpr explicit Color(const cg::Color& c) : red_(c.red), green_(c.green), blue_(c.blue), alpha_(c.alpha) {}
    constexpr operator cg::Color() const { return {red_, green_, blue_, alpha_}; }
    static constexpr Color white(double level, double alpha) { return {level, level, level, alpha}; }

    // The platform's named colours.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color darkGray() { return white(1.0 / 3.0, 1); }
    static constexpr Color lightGray() { return white(2.0 / 3.0, 1); }
    static constexpr Color gray() { return white(0.5, 1); }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color systemBlue() { return {0, 122.0 / 255, 1, 1}; }
    static constexpr Color systemRed() { return {1, 59.0 / 255, 48.0 / 255, 1}; }
    static constexpr Color systemGray() { return {142.0 / 255, 142.0 / 255, 147.0 / 255, 1}; }
    static constexpr Color systemBackground() { return white(); }
    static constexpr Color label() { return black(); }

    // The RGBA components; returns whether the colour has an RGB form (every
    // colour of this platform has one).
    bool getRed(double& red, double& green, double& blue, double& alpha) const {
        red = red_;
        green = green_;
        blue = blue_;
        alpha = alpha_;
        return true;
    }
    double alpha() const { return alpha_; }
    Color withAlphaComponent(double alpha) const { return {red_, green_, blue_, alpha}; }

    bool operator==(const Color&) const = default;

private:
    double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
};

std::ostream& operator<<(std::ostream& os, const Color& color);

}  // namespace ui
