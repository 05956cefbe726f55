/*
 * Holds process-wide overrides for the Pictures folder and the front-camera image, guarded by one
 * mutex. Without an override, the Pictures folder is Qt's writable Pictures location and the
 * camera image comes from the QM_FRONT_CAMERA_IMAGE environment variable.
 */
#include "platform/ui/PhotoSettings.h"

#include <QStandardPaths>
#include <cstdlib>
#include <mutex>

namespace ui {
namespace {

std::mutex mutex;
std::optional<std::string> picturesOverride;
std::optional<std::string> cameraOverride;

}  // namespace

std::string PhotoSettings::picturesFolder() {
    {
        std::lock_guard lock(mutex);
        // The lock is released before the Qt lookup, so only the override read is serialised.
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
    // An empty override or an empty environment value both read as no camera image.
    if (path.empty()) return std::nullopt;
    return path;
}

void PhotoSettings::setFrontCameraImage(std::optional<std::string> path) {
    std::lock_guard lock(mutex);
    cameraOverride = std::move(path);
}

}  // namespace ui
