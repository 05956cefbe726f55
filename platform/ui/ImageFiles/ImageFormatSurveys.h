#pragma once

#include <cstdint>
#include <span>

#include "platform/ui/ImageFiles/ImageFileSurvey.h"

namespace ui {

class ByteWindow;

// One survey per format the decoder accepts; each is given bytes that start
// with its format's signature.
ImageFileSurvey surveyJpeg(std::span<const std::uint8_t> bytes);
// The JPEG survey reads its file front to back, a window at a time.
ImageFileSurvey surveyJpeg(ByteWindow& file);
ImageFileSurvey surveyPng(std::span<const std::uint8_t> bytes);
ImageFileSurvey surveyGif(std::span<const std::uint8_t> bytes);
ImageFileSurvey surveyBmp(std::span<const std::uint8_t> bytes);
ImageFileSurvey surveyWebp(std::span<const std::uint8_t> bytes);
ImageFileSurvey surveyTiff(std::span<const std::uint8_t> bytes);

}  // namespace ui
