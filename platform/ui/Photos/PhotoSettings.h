#pragma once

#include <optional>
#include <string>

namespace ui {

// Where this machine keeps photos and what stands in for a camera. These are
// settings of the platform, never of the program: the user's folders and
// environment decide them, and tests set them.
class PhotoSettings {
public:
    // The Pictures folder, unless set: the desktop's user-dirs setting
    // (XDG_PICTURES_DIR in user-dirs.dirs of $XDG_CONFIG_HOME, else of
    // ~/.config), else ~/Pictures. Empty when there is no home folder
    // (ns::homeFolder) and user-dirs names no absolute folder.
    static std::string picturesFolder();
    // Sets the Pictures folder; absent goes back to the user's.
    static void setPicturesFolder(std::optional<std::string> folder);

    // The image file that stands in for the front camera: the one named by
    // the environment variable QM_FRONT_CAMERA_IMAGE unless set. Absent
    // (no camera) when neither names one.
    static std::optional<std::string> frontCameraImage();
    // Sets the front camera's file; an empty path means no camera, absent
    // goes back to the environment's.
    static void setFrontCameraImage(std::optional<std::string> path);

    // The desktop's thumbnail cache, shared with file managers:
    // $XDG_CACHE_HOME/thumbnails when that names an absolute folder, else
    // ~/.cache/thumbnails, unless set. Empty when there is no home folder
    // (ns::homeFolder) and no absolute $XDG_CACHE_HOME.
    static std::string thumbnailsFolder();
    // Sets the thumbnail cache's folder; absent goes back to the user's.
    static void setThumbnailsFolder(std::optional<std::string> folder);
};

}  // namespace ui
