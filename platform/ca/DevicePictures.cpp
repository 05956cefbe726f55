/*
 * Draws a kept picture unscaled at a device-pixel origin, divided by the ratio into the painter's
 * logical units.
 */
#include "platform/ca/DevicePictures.h"

namespace ca::detail {

void drawAtDevicePixels(QPainter& painter, QPoint origin, const QImage& picture) {
    painter.save();
    painter.resetTransform();
    const qreal ratio = picture.devicePixelRatio();
    painter.drawImage(QPointF(origin) / ratio, picture);
    painter.restore();
}

}  // namespace ca::detail
