/*
 * Reads a JPEG or TIFF EXIF block's orientation tag through its first TIFF directory and maps the
 * values 1 to 8 onto image orientations.
 */
#include "platform/ui/ImageFiles/ExifOrientation.h"

#include "platform/ui/ImageFiles/TiffDirectory.h"

namespace ui {

std::optional<Image::Orientation> exifOrientation(std::span<const std::uint8_t> exif) {
    // JPEG's APP1 payload starts with this prefix. The TIFF header follows it.
    if (ByteView(exif).matches(0, std::string_view("Exif\0\0", 6))) exif = exif.subspan(6);
    const TiffDirectory directory{ByteView(exif)};
    using O = Image::Orientation;
    // Indexed by tag value minus one, in the EXIF order of values 1 to 8.
    constexpr O byTag[] = {O::up,           O::upMirrored, O::down,          O::downMirrored,
                           O::leftMirrored, O::right,      O::rightMirrored, O::left};
    // A missing tag reads as 0, which the range check turns into no orientation.
    const std::uint64_t tag = directory.number(0x0112, 0);
    if (tag < 1 || tag > 8) return std::nullopt;
    return byTag[tag - 1];
}

}  // namespace ui
