#pragma once

#include "Quillmoren/Editor/DoubleSlider.h"

namespace qmtest {

// Where a finger stands on `slider` for `value`, in window points: the
// value's share of the range along the slider's width, at its middle height.
inline cg::Point sliderPoint(const quillmoren::DoubleSlider& slider, float value) {
    const cg::Rect b = slider.bounds();
    const double t = (double(value) - slider.minimumValue) / (double(slider.maximumValue) - slider.minimumValue);
    return slider.convertTo(cg::Point{b.minX() + b.width() * t, b.midY()}, nullptr);
}

}  // namespace qmtest
