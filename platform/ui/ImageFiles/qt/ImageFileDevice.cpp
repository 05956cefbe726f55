#include "platform/ui/ImageFiles/qt/ImageFileDevice.h"

#include <algorithm>
#include <span>

#include "platform/ui/ImageFiles/ImageFile.h"

namespace ui {

ImageFileDevice::ImageFileDevice(const ImageFile& file, std::uint64_t end)
    : file_(file), end_(std::min(end, file.size())) {
    // Unbuffered, as QBuffer is: every read goes to the file at pos(), and
    // Qt keeps no copy of what was read.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 ImageFileDevice::readData(char* data, qint64 maxSize) {
    const auto at = static_cast<std::uint64_t>(pos());
    if (maxSize <= 0 || at >= end_) return 0;
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(maxSize), end_ - at));
    return static_cast<qint64>(file_.readAt(at, std::span(reinterpret_cast<std::uint8_t*>(data), wanted)));
}

}  // namespace ui
