#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/Photos/PhotoAlbum.h"

namespace ui {

// What the share sheet's buttons do with its image.
struct ShareActions {
    // "Copy": the image to the clipboard (Pasteboard::general).
    static void copy(const std::shared_ptr<Image>& image);
    // "Save Image": the album write (PhotoAlbum::write).
    static void saveImage(const std::shared_ptr<Image>& image, PhotoAlbum::Completion completion);
};

}  // namespace ui
