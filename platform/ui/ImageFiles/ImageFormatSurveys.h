#pragma once

#include "platform/ui/ImageFiles/ImageFileSurvey.h"

namespace ui {

class ByteWindow;
struct JpegLayout;

// One survey per format the decoder accepts; each is given a file that
// starts with its format's signature, and reads it through the window.
// The JPEG survey also reads, when asked, what its decoder plans with.
ImageFileSurvey surveyJpeg(ByteWindow& file, JpegLayout* layout = nullptr);
ImageFileSurvey surveyPng(ByteWindow& file);
ImageFileSurvey surveyGif(ByteWindow& file);
ImageFileSurvey surveyBmp(ByteWindow& file);
ImageFileSurvey surveyWebp(ByteWindow& file);
ImageFileSurvey surveyTiff(ByteWindow& file);

}  // namespace ui
