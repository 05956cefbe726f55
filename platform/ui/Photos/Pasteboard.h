#pragma once

#include <memory>

#include "platform/ui/Image.h"

namespace ui {

// The system clipboard, for images.
class Pasteboard {
public:
    static Pasteboard& general();

    // Puts the image on the clipboard as image data, as it displays (its
    // orientation applied), one pixel per stored pixel. An image without a
    // bitmap clears the clipboard.
    void setImage(const std::shared_ptr<Image>& image);
    // The clipboard's image (scale 1, up); absent when it holds none.
    std::shared_ptr<Image> image() const;

private:
    Pasteboard() = default;
};

}  // namespace ui
