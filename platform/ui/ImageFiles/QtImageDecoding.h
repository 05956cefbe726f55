#pragma once

#include "platform/ui/ImageFiles/DecodeRequest.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageFiles/ImageFileSurvey.h"

class QIODevice;

namespace ui {

// A PNG, GIF, BMP, WebP or TIFF file that passed its survey, decoded by
// Qt's reader for its format from `device` (read as the reader asks, never
// whole), as the request asks. A thumbnail's memory (the picture the reader
// makes, the copy smooth scaling may convert it to, and what the WebP
// reader holds besides) is taken from the request's budget first.
ImageDecodeResult decodeWithQt(QIODevice& device, const ImageFileSurvey& survey,
                               const DecodeRequest& request);

}  // namespace ui
