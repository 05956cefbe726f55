#include "platform/ui/Photos/PhotoLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "platform/ui/Photos/PhotoSettings.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

struct Listed {
    std::string path;
    fs::file_time_type modified;
};

std::vector<Listed> photosBelow(const std::string& folder) {
    std::vector<Listed> listed;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.')) {
            if (std::error_code ignored; entry.is_directory(ignored)) it.disable_recursion_pending();
            continue;
        }
        std::error_code fileError;
        if (!PhotoLibrary::isPhotoName(name) || !entry.is_regular_file(fileError)) continue;
        const auto modified = entry.last_write_time(fileError);
        if (fileError) continue;
        listed.push_back({entry.path().string(), modified});
    }
    // Newest first; files of the same time in path order, so the list is the
    // same each time.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
    });
    return listed;
}

}  // namespace

PhotoLibrary::PhotoLibrary(std::string folder) : folder_(std::move(folder)) {
    for (Listed& listed : photosBelow(folder_)) photos_.push_back({std::move(listed.path), false});
}

PhotoLibrary::PhotoLibrary() : PhotoLibrary(PhotoSettings::picturesFolder()) {}

bool PhotoLibrary::isPhotoName(const std::string& name) {
    static constexpr std::array<std::string_view, 9> extensions = {".jpg",  ".jpeg", ".jpe", ".png", ".gif",
                                                                   ".bmp", ".webp", ".tif", ".tiff"};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

ImageDecodeResult PhotoLibrary::marked(std::size_t index, ImageDecodeResult result) {
    photos_[index].unreadable = !result;
    return result;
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
    return marked(index, std::move(result));
}

}  // namespace ui
