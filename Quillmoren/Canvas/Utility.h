#pragma once

#include <memory>

#include "platform/cg/Image.h"
#include "platform/mtl/Device.h"
#include "platform/mtl/Texture.h"
#include "platform/ui/Image.h"

namespace quillmoren {

// Conversions between the bitmaps of images and the canvas's textures.
class Utility {
public:
    // A BGRA8 texture of the image's bitmap on `device`, holding the image
    // bottom-up (first row = bottom row), usage shader read and write, shared
    // storage. Prints why and returns absent when the image has no bitmap or
    // colour space or no context or texture can be made; a bitmap whose alpha
    // layout it does not swizzle is reported and uploaded as it is.
    static std::shared_ptr<mtl::Texture> makeTexture(const std::shared_ptr<ui::Image>& image,
                                                     const std::shared_ptr<mtl::Device>& device);
    // Prints what makeTexture prints while it converts the image without
    // failing (the line about an alpha layout it uploads as it is), and
    // converts nothing: for a second texture of the picture that shares the
    // first one's.
    static void reportConversion(const std::shared_ptr<ui::Image>& image);

    // The texture's rows, in order, as a bitmap: its first row becomes the
    // image's top row, 32-bit BGRA with the fourth byte ignored (set to 255).
    // Absent (silently) when the memory cannot be had. The caller must have
    // waited for every pass that writes the texture.
    static std::shared_ptr<const cg::Image> makeImage(const std::shared_ptr<mtl::Texture>& texture);
    // The bitmap makeImage gives, made of the texture's own memory rather
    // than a copy of it: the fourth byte of each pixel is set to 255 in the
    // texture, and the bitmap keeps the texture (its rows width × 4 bytes
    // apart). For a texture that nothing draws into again, such as a
    // finished commit. The same waits as makeImage.
    static std::shared_ptr<const cg::Image> takeImage(const std::shared_ptr<mtl::Texture>& texture);
};

}  // namespace quillmoren
