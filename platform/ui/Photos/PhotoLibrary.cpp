/*
 * Keeps the photo list sorted newest first and maps each photo's permanent id to its current
 * index, rewriting that map after every merge. Picking decodes a file and records the outcome as
 * the photo's unreadable mark, either in one call or in two halves so the decode can run
 * elsewhere.
 */
#include "platform/ui/Photos/PhotoLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string_view>

namespace ui {

bool PhotoLibrary::isBefore(const Photo& a, const Photo& b) {
    // Ties on time fall back to path order, so the order is total: two photos both modified at
    // 1000 put "a.jpg" before "b.jpg".
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
}

void PhotoLibrary::add(std::vector<Photo> found) {
    if (found.empty()) return;
    // Ids follow arrival order, before sorting, and are never reused: with 10 photos known and 3
    // found, the new ones get 10, 11 and 12.
    for (Photo& photo : found) photo.id = indexOfId_.size() + static_cast<std::size_t>(&photo - found.data());
    indexOfId_.resize(indexOfId_.size() + found.size());
    std::sort(found.begin(), found.end(), isBefore);
    std::vector<Photo> merged;
    merged.reserve(photos_.size() + found.size());
    // Both ranges are sorted by the same rule, so one linear merge puts each found photo in its
    // place.
    std::merge(std::make_move_iterator(photos_.begin()), std::make_move_iterator(photos_.end()),
               std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()),
               std::back_inserter(merged), isBefore);
    photos_ = std::move(merged);
    // Any index may have shifted, so the whole id map is rewritten.
    for (std::size_t index = 0; index < photos_.size(); ++index) indexOfId_[photos_[index].id] = index;
}

std::optional<std::size_t> PhotoLibrary::indexOf(std::size_t id) const {
    if (id >= indexOfId_.size()) return std::nullopt;
    return indexOfId_[id];
}

bool PhotoLibrary::isPhotoName(const std::string& name) {
    static constexpr std::array<std::string_view, 9> extensions = {".jpg",  ".jpeg", ".jpe", ".png", ".gif",
                                                                   ".bmp", ".webp", ".tif", ".tiff"};
    const std::size_t dot = name.rfind('.');
    // A name with no dot, or with only a leading one as in ".png", is not a photo name.
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

void PhotoLibrary::markUnreadable(std::size_t index) {
    if (index < photos_.size()) photos_[index].unreadable = true;
}

ImageDecodeResult PhotoLibrary::pick(std::size_t index) {
    if (index >= photos_.size()) return {nullptr, "There is no such photo."};
    return notePick(index, decodePick(photos_[index].path));
}

ImageDecodeResult PhotoLibrary::decodePick(const std::string& path) { return ImageDecoder::decodeFile(path); }

ImageDecodeResult PhotoLibrary::notePick(std::size_t index, ImageDecodeResult result) {
    if (index >= photos_.size()) return {nullptr, "There is no such photo."};
    photos_[index].unreadable = !result;
    return result;
}

}  // namespace ui
