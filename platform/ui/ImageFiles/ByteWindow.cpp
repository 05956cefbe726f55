/*
 * Serves byte ranges of an image file from a few reusable windows, or straight from memory when
 * there is no file. Returned spans point into a window, so a read that refills that window
 * invalidates them.
 */
#include "platform/ui/ImageFiles/ByteWindow.h"

#include <algorithm>

#include "platform/ui/ImageFiles/ImageFile.h"

namespace ui {

ByteWindow::ByteWindow(const ImageFile& file) : file_(&file), size_(file.size()) {}

ByteWindow::Window* ByteWindow::windowHolding(std::uint64_t offset, std::size_t length) {
    // The last window used first: readers mostly go on where they were.
    Window* window = last_->holds(offset, length) ? last_ : nullptr;
    for (std::size_t i = 0; !window && i < windowCount; ++i)
        if (windows_[i].holds(offset, length)) window = &windows_[i];
    // Nothing holds the range, so the least recently used window is refilled from offset, with its
    // buffer allocated on first use.
    if (!window) {
        window = &windows_[0];
        for (Window& other : windows_)
            if (other.lastUse < window->lastUse) window = &other;
        if (window->bytes.empty()) window->bytes.resize(capacity);
        // At offset 990 of a 1000-byte file this asks for 10 bytes, given any capacity of 10 or
        // more.
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, size_ - offset));
        window->start = offset;
        window->length = file_->readAt(offset, std::span(window->bytes.data(), wanted));
        // A short or failed read empties the window so that it cannot match a later request.
        if (window->length == 0 || window->length < length) {
            window->length = 0;
            return nullptr;
        }
    }
    window->lastUse = ++uses_;
    last_ = window;
    return window;
}

std::span<const std::uint8_t> ByteWindow::at(std::uint64_t offset, std::size_t length) {
    // Checked so that offset + length cannot overflow.
    if (offset > size_ || length > size_ - offset || length > capacity) return {};
    if (!file_) return memory_.subspan(static_cast<std::size_t>(offset), length);
    const Window* window = windowHolding(offset, length);
    if (!window) return {};
    return std::span<const std::uint8_t>(window->bytes)
        .subspan(static_cast<std::size_t>(offset - window->start), length);
}

std::span<const std::uint8_t> ByteWindow::from(std::uint64_t offset) {
    if (offset >= size_) return {};
    if (!file_) return memory_.subspan(static_cast<std::size_t>(offset));
    const Window* window = windowHolding(offset, 1);
    if (!window) return {};
    const auto skipped = static_cast<std::size_t>(offset - window->start);
    // Only what the window holds, which may stop before the file ends.
    return std::span<const std::uint8_t>(window->bytes).subspan(skipped, window->length - skipped);
}

}  // namespace ui
