/*
 * Resolves the Pictures folder, the front camera's image file and the thumbnail cache folder: an
 * override set under one mutex wins, else the environment and the user's desktop settings decide.
 */
#include "platform/ui/Photos/PhotoSettings.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>

#include "platform/ns/HomeFolder.h"

namespace ui {
namespace {

// One lock guards all three overrides; it is released before files are read or folders resolved.
std::mutex mutex;
std::optional<std::string> picturesOverride;
std::optional<std::string> cameraOverride;
std::optional<std::string> thumbnailsOverride;

// XDG_PICTURES_DIR in the desktop's user-dirs.dirs: a quoted "$HOME/Path" or
// "/Path" (a quote inside written \"). Other values are not folders.
std::optional<std::string> userDirsPictures(const std::optional<std::string>& home) {
    const auto config = ns::userConfigHome();
    if (!config) return std::nullopt;
    std::ifstream file(*config + "/user-dirs.dirs");
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    std::optional<std::string> named;
    for (std::string line; std::getline(file, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.starts_with(key) || line.size() <= key.size() || line.back() != '"') continue;
        std::string value;
        // Copies what lies between the opening and the final quote, turning \" into ": the line
        // XDG_PICTURES_DIR="/data/My \"Pics\"" gives /data/My "Pics".
        for (std::size_t i = key.size(); i + 1 < line.size(); ++i) {
            if (line[i] == '\\' && i + 2 < line.size() && line[i + 1] == '"') ++i;
            value += line[i];
        }
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            // "$HOME/Bilder" with home /home/u gives /home/u/Bilder; with no home the line is
            // skipped. A later matching line overrides an earlier one.
            if (home) named = *home + value.substr(5);
        } else if (value.starts_with('/')) {
            named = value;
        }
    }
    return named;
}

}  // namespace

std::string PhotoSettings::picturesFolder() {
    {
        std::lock_guard lock(mutex);
        if (picturesOverride) return *picturesOverride;
    }
    const auto home = ns::homeFolder();
    if (auto named = userDirsPictures(home)) return *named;
    return home ? *home + "/Pictures" : std::string();
}

void PhotoSettings::setPicturesFolder(std::optional<std::string> folder) {
    std::lock_guard lock(mutex);
    picturesOverride = std::move(folder);
}

std::optional<std::string> PhotoSettings::frontCameraImage() {
    std::string path;
    {
        std::lock_guard lock(mutex);
        if (cameraOverride) {
            path = *cameraOverride;
        } else if (const char* named = std::getenv("QM_FRONT_CAMERA_IMAGE")) {
            path = named;
        }
    }
    // An empty override and an empty environment value both mean no camera.
    if (path.empty()) return std::nullopt;
    return path;
}

void PhotoSettings::setFrontCameraImage(std::optional<std::string> path) {
    std::lock_guard lock(mutex);
    cameraOverride = std::move(path);
}

std::string PhotoSettings::thumbnailsFolder() {
    {
        std::lock_guard lock(mutex);
        if (thumbnailsOverride) return *thumbnailsOverride;
    }
    const auto cache = ns::userCacheHome();
    return cache ? *cache + "/thumbnails" : std::string();
}

void PhotoSettings::setThumbnailsFolder(std::optional<std::string> folder) {
    std::lock_guard lock(mutex);
    thumbnailsOverride = std::move(folder);
}

}  // namespace ui
