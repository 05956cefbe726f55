#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/cg/Image.h"
#include "platform/ui/ImageFiles/JpegLayout.h"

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
// The stretches `leftOut` (see jpegScansUnused) are passed over unread.
JpegDecode decodeJpeg(ByteWindow& file, std::uint64_t width, std::uint64_t height, unsigned reduction = 1,
                      std::span<const JpegLayout::Range> leftOut = {});

// The scans of a file of that layout whose coefficients a decode at that
// reduction does not use. At an eighth of the size, a component sampled as
// finely as the finest becomes one pixel a block, its DC coefficient, so
// its AC scans change nothing there (each costs a pass over its blocks);
// libjpeg-turbo decodes a component sampled half as finely both ways at
// two pixels a block instead, from AC coefficients too, so its scans stay.
std::vector<JpegLayout::Range> jpegScansUnused(const JpegLayout& layout, unsigned reduction);

// The most memory decodeJpeg takes for a file of that layout and size at
// that reduction: its bitmap, the whole picture's coefficients where the
// decoder keeps them, and its working rows and tables.
std::uint64_t jpegDecodeBytes(const JpegLayout& layout, std::uint64_t width, std::uint64_t height,
                              unsigned reduction);

// The reduction of a JPEG of `width` × `height` that keeps each side at
// least `minWidth` × `minHeight`: the largest of 8, 4 and 2 that does, or 1.
unsigned jpegReductionKeeping(std::uint64_t width, std::uint64_t height, std::uint64_t minWidth,
                              std::uint64_t minHeight);

}  // namespace ui
