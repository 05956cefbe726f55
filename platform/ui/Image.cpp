#include "platform/ui/Image.h"

namespace ui {

bool Image::swapsSides(Orientation orientation) {
    switch (orientation) {
        case Orientation::left:
        case Orientation::right:
        case Orientation::leftMirrored:
        case Orientation::rightMirrored: return true;
        default: return false;
    }
}

std::shared_ptr<Image> Image::make(std::shared_ptr<const cg::Image> cgImage, double scale,
                                   Orientation orientation) {
    if (!cgImage || !(scale > 0)) return nullptr;
    std::shared_ptr<Image> image(new Image());
    const double w = static_cast<double>(cgImage->width()) / scale;
    const double h = static_cast<double>(cgImage->height()) / scale;
    image->size_ = swapsSides(orientation) ? cg::Size{h, w} : cg::Size{w, h};
    image->cgImage_ = std::move(cgImage);
    image->scale_ = scale;
    image->orientation_ = orientation;
    return image;
}

std::shared_ptr<Image> Image::makeWithoutBitmap(cg::Size size, double scale, Orientation orientation) {
    std::shared_ptr<Image> image(new Image());
    image->size_ = size;
    image->scale_ = scale > 0 ? scale : 1.0;
    image->orientation_ = orientation;
    return image;
}

}  // namespace ui
