#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/cg/Image.h"

namespace ui {

class ByteWindow;

// A JPEG decoded by libjpeg-turbo straight into the program's bitmap
// layout: premultiplied B, G, R, A (32-bit little-endian, device RGB, every
// alpha 255), rows packed, nothing converted afterwards. Grey files come out
// grey in all three colours; CMYK and YCCK files (their inks stored inverted,
// as Adobe writes them) come out with each colour ink × black / 255, as Qt's
// reader turns them.
//
// The file is read a window at a time and must have passed the decoder's
// survey (ImageFileSurvey): this only decodes. Every row of the bitmap is
// written, so its memory is not cleared first. Safe to call from several
// threads at once, each with its own window.
struct JpegDecode {
    std::shared_ptr<const cg::Image> bitmap;
    // Why there is none: the decoder's message, as ImageDecoder gives it.
    std::string error;
};

// `reduction` 1, 2, 4 or 8: libjpeg-turbo scales while it decodes, each side
// becoming ⌈side / reduction⌉. `width` × `height` are the size the survey
// read from the frame header; a file whose decoder reads another is refused.
JpegDecode decodeJpeg(ByteWindow& file, std::uint64_t width, std::uint64_t height, unsigned reduction = 1);

// The reduction of a JPEG of `width` × `height` that keeps each side at
// least `minWidth` × `minHeight`: the largest of 8, 4 and 2 that does, or 1.
unsigned jpegReductionKeeping(std::uint64_t width, std::uint64_t height, std::uint64_t minWidth,
                              std::uint64_t minHeight);

}  // namespace ui
