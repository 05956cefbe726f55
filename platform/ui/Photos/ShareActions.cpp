/*
 * Forwards the share sheet's Copy to the general pasteboard and Save Image to the photo album
 * write, moving its completion along.
 */
#include "platform/ui/Photos/ShareActions.h"

#include "platform/ui/Photos/Pasteboard.h"

namespace ui {

void ShareActions::copy(const std::shared_ptr<Image>& image) { Pasteboard::general().setImage(image); }

void ShareActions::saveImage(const std::shared_ptr<Image>& image, PhotoAlbum::Completion completion) {
    PhotoAlbum::write(image, std::move(completion));
}

}  // namespace ui
