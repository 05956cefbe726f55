#include "platform/ui/Photos/PhotoSettings.h"

#include <QStandardPaths>
#include <cstdlib>
#include <mutex>

namespace ui {
namespace {

std::mutex mutex;
std::optional<std::string> picturesOverride;
std::optional<std::string> cameraOverride;
std::optional<std::string> thumbnailsOverride;

}  // namespace

std::string PhotoSettings::picturesFolder() {
    {
        std::lock_guard lock(mutex);
        if (picturesOverride) return *picturesOverride;
    }
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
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
    // A relative XDG_CACHE_HOME is invalid by the base directory convention.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/thumbnails";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.cache/thumbnails";
}

void PhotoSettings::setThumbnailsFolder(std::optional<std::string> folder) {
    std::lock_guard lock(mutex);
    thumbnailsOverride = std::move(folder);
}

}  // namespace ui
