#include "platform/ui/ImageFiles/ByteWindow.h"

#include <algorithm>

#include "platform/ui/ImageFiles/ImageFile.h"

namespace ui {

ByteWindow::ByteWindow(const ImageFile& file) : file_(&file), size_(file.size()) {}

bool ByteWindow::fill(std::uint64_t offset) {
    if (buffer_.empty()) buffer_.resize(capacity);
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size_ - offset));
    windowStart_ = offset;
    windowLength_ = file_->readAt(offset, std::span(buffer_.data(), wanted));
    return windowLength_ > 0;
}

std::span<const std::uint8_t> ByteWindow::at(std::uint64_t offset, std::size_t length) {
    if (offset > size_ || length > size_ - offset || length > capacity) return {};
    if (!file_) return memory_.subspan(static_cast<std::size_t>(offset), length);
    const bool inWindow = offset >= windowStart_ && offset - windowStart_ + length <= windowLength_;
    if (!inWindow && (!fill(offset) || length > windowLength_)) return {};
    return std::span<const std::uint8_t>(buffer_).subspan(static_cast<std::size_t>(offset - windowStart_), length);
}

std::span<const std::uint8_t> ByteWindow::from(std::uint64_t offset) {
    if (offset >= size_) return {};
    if (!file_) return memory_.subspan(static_cast<std::size_t>(offset));
    const bool inWindow = offset >= windowStart_ && offset < windowStart_ + windowLength_;
    if (!inWindow && !fill(offset)) return {};
    return std::span<const std::uint8_t>(buffer_).subspan(static_cast<std::size_t>(offset - windowStart_),
                                                          windowLength_ - static_cast<std::size_t>(offset - windowStart_));
}

}  // namespace ui
