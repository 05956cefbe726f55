/*
 * Moves images between the app and the system clipboard through Qt, converting to and from the
 * app's bitmaps.
 */
#include "platform/ui/Photos/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "platform/cg/qt/QImageBridge.h"

namespace ui {

Pasteboard& Pasteboard::general() {
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::setImage(const std::shared_ptr<Image>& image) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A null image, or one without an upright bitmap, clears the clipboard instead of setting it.
    const auto upright = image ? image->uprightBitmap() : nullptr;
    if (!upright) {
        clipboard->clear();
        return;
    }
    // A copy: the clipboard keeps its image after the bitmap is gone.
    clipboard->setImage(cg::toQImage(*upright).copy());
}

std::shared_ptr<Image> Pasteboard::image() const {
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) return nullptr;
    return Image::make(cg::imageFromQImage(image));
}

}  // namespace ui
