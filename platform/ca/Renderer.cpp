#include "platform/ca/Renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ca/DevicePictures.h"
#include "platform/ca/GradientLayer.h"
#include "platform/ca/Layer.h"
#include "platform/ca/ShapeLayer.h"
#include "platform/cg/BitmapContext.h"
#include "platform/cg/Image.h"
#include "platform/cg/PixelStorage.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/cg/qt/QtConversions.h"

namespace ca {
namespace {

QRectF toQRect(const cg::Rect& rect) {
    const cg::Rect r = rect.standardized();
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    radius = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (radius > 0) {
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addRect(rect);
    }
    return path;
}

void paintGradient(QPainter& painter, const GradientLayer& layer, const QRectF& rect) {
    const auto& colors = layer.colors();
    if (colors.empty() || rect.isEmpty()) return;
    QGradientStops stops;
    const auto& locations = layer.locations();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        double at = colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1);
        if (locations && i < locations->size()) at = (*locations)[i];
        stops.push_back({std::clamp(at, 0.0, 1.0), cg::qt::color(colors[i])});
    }
    std::stable_sort(stops.begin(), stops.end(), [](auto& a, auto& b) { return a.first < b.first; });
    const cg::Point s = layer.startPoint(), e = layer.endPoint();
    const QPointF start(rect.x() + s.x * rect.width(), rect.y() + s.y * rect.height());
    const QPointF end(rect.x() + e.x * rect.width(), rect.y() + e.y * rect.height());
    if (layer.type() == GradientType::axial) {
        QLinearGradient gradient(start, end);
        gradient.setStops(stops);
        painter.fillRect(rect, gradient);
        return;
    }
    // Radial: a circle of radius 1 stretched to the ellipse's two radii.
    const double rx = std::fabs(end.x() - start.x()), ry = std::fabs(end.y() - start.y());
    if (rx <= 0 || ry <= 0) return;
    QRadialGradient gradient(QPointF(0, 0), 1.0);
    gradient.setStops(stops);
    painter.save();
    painter.translate(start);
    painter.scale(rx, ry);
    const QRectF local((rect.x() - start.x()) / rx, (rect.y() - start.y()) / ry, rect.width() / rx, rect.height() / ry);
    painter.fillRect(local, gradient);
    painter.restore();
}

void paintShape(QPainter& painter, const ShapeLayer& layer) {
    if (!layer.path() || layer.path()->isEmpty()) return;
    QPainterPath path = layer.path()->toQPainterPath();
    path.setFillRule(layer.fillRule() == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    if (const auto fill = layer.fillColor(); fill && fill->alpha > 0) painter.fillPath(path, cg::qt::color(*fill));
    const auto stroke = layer.strokeColor();
    if (!stroke || stroke->alpha <= 0 || layer.lineWidth() <= 0) return;
    QPen pen(cg::qt::color(*stroke), layer.lineWidth(), Qt::SolidLine, cg::qt::capStyle(layer.lineCap()),
             cg::qt::joinStyle(layer.lineJoin()));
    pen.setMiterLimit(layer.miterLimit());
    painter.strokePath(path, pen);
}

// The area the layer and its sublayers may cover, in its own coordinates.
QRectF subtreeExtent(const Layer& layer) {
    const double outset = 1.0;  // antialiasing
    QRectF extent = toQRect(layer.bounds()).adjusted(-outset, -outset, outset, outset);
    if (layer.masksToBounds()) return extent;
    const auto* shape = dynamic_cast<const ShapeLayer*>(&layer);
    if (shape && shape->path() && !shape->path()->isEmpty()) {
        // A stroke reaches half its width beyond the path, more at miters.
        const double reach = shape->lineWidth() * std::max(1.0, shape->miterLimit()) / 2 + outset;
        extent = extent.united(toQRect(shape->path()->boundingBox()).adjusted(-reach, -reach, reach, reach));
    }
    for (const auto& sublayer : layer.sublayers()) {
        if (sublayer->isHidden()) continue;
        const QRectF sub = subtreeExtent(*sublayer);
        extent = extent.united(cg::qt::transform(sublayer->transformToSuperlayer()).mapRect(sub));
    }
    return extent;
}

// ---- Parts of a look kept at device resolution ----

// The most pixels a kept picture may have: a window's worth (some 16 MB).
constexpr double kMostKeptArea = 2048.0 * 2048.0;

// The painter's map to device pixels when it only scales, by positive
// factors (no flip), and moves: the kept pictures are made and placed for
// such maps alone.
std::optional<QTransform> uprightDeviceTransform(const QPainter& painter) {
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !(toDevice.m11() > 0) || !(toDevice.m22() > 0)) return std::nullopt;
    return toDevice;
}

// Contents scaled down from an image of many more pixels: the image (while
// it lives) at one place in device pixels.
struct ScaledContents {
    std::weak_ptr<const cg::Image> image;
    QRectF device;
    bool operator==(const ScaledContents& other) const {
        return !image.owner_before(other.image) && !other.image.owner_before(image) && device == other.device;
    }
    bool alive() const { return !image.expired(); }
};

// Qt scales a large image for every paint (a 16-megapixel photo: some 3 ms);
// a frame that shows it where it was only blends the kept picture. The same
// pixels: the picture is the image drawn as the painter would, at the same
// place in device pixels.
bool paintScaledDown(QPainter& painter, const std::shared_ptr<const cg::Image>& image, const QImage& pixels,
                     const QRectF& target) {
    // Pictures smaller than this are cheap to scale anew.
    constexpr double kLeastArea = 256.0 * 256.0;
    const auto toDevice = uprightDeviceTransform(painter);
    if (!toDevice) return false;
    const QRectF device = toDevice->mapRect(target);
    const QRect place = device.toAlignedRect();
    const double area = double(place.width()) * double(place.height());
    if (area < kLeastArea || area > kMostKeptArea || double(pixels.width()) * double(pixels.height()) < 2 * area)
        return false;
    // The editor shows one photo at a time; the export screen two.
    thread_local detail::DevicePictures<ScaledContents> kept(2);
    const qreal ratio = painter.device()->devicePixelRatio();
    return kept.draw(painter, {image, device}, place.topLeft(), place.size(), ratio, [&](QPainter& into) {
        into.setRenderHints(painter.renderHints());
        into.setTransform(*toDevice * QTransform::fromTranslate(-place.x(), -place.y()));
        into.drawImage(target, pixels);
    });
}

// The border of a large rounded layer, by its size, look and scale: where
// it lies does not count.
struct RoundedBorder {
    QSizeF size;
    double radius, width, scaleX, scaleY;
    quint64 color;
    bool operator==(const RoundedBorder&) const = default;
    bool alive() const { return true; }
};

// Qt's antialiased fill of a large rounded path costs milliseconds (a brush's
// 150-point ring: some 3 ms at scale 3), and such rings follow a finger
// frame after frame. The border is kept as a picture placed at whole device
// pixels, at most half a pixel from where it lies, so one picture serves it
// wherever it moves.
bool paintRoundedBorder(QPainter& painter, const QPainterPath& border, const QRectF& bounds, double radius,
                        double width, const QColor& color) {
    // Smaller borders are cheap to fill, and are placed exactly.
    constexpr double kLeastSide = 64.0;
    const auto toDevice = uprightDeviceTransform(painter);
    if (!toDevice || radius <= 0) return false;
    const QRectF device = toDevice->mapRect(bounds);
    if (device.width() < kLeastSide || device.height() < kLeastSide || device.width() * device.height() > kMostKeptArea)
        return false;
    const QPointF corner(std::round(device.x()), std::round(device.y()));
    // A pixel around for the antialiased edge.
    const QRect place = QRectF(corner, device.size()).toAlignedRect().adjusted(-1, -1, 1, 1);
    const RoundedBorder key{bounds.size(), radius, width, toDevice->m11(), toDevice->m22(), color.rgba64()};
    // A brush's ring or a control's two circles, the loupe's frame and a
    // slider's thumb (its hairline ring fills in some 0.3 ms at scale 3).
    thread_local detail::DevicePictures<RoundedBorder> kept(6);
    const qreal ratio = painter.device()->devicePixelRatio();
    return kept.draw(painter, key, place.topLeft(), place.size(), ratio, [&](QPainter& into) {
        into.setRenderHint(QPainter::Antialiasing);
        into.setTransform(QTransform(toDevice->m11(), 0, 0, toDevice->m22(),
                                     corner.x() - place.x() - toDevice->m11() * bounds.x(),
                                     corner.y() - place.y() - toDevice->m22() * bounds.y()));
        into.fillPath(border, color);
    });
}

// ---- end of parts kept at device resolution ----

// Contents placed in the bounds by the gravity; what aspect fill puts past
// the bounds is clipped. A bitmap of a layout Qt cannot read is skipped.
void paintContents(QPainter& painter, const std::shared_ptr<const cg::Image>& image, const cg::Rect& bounds,
                   ContentsGravity gravity) {
    const QImage pixels = cg::toQImage(*image);
    if (pixels.isNull()) return;
    const cg::Rect placed = placeContents(gravity, bounds, {double(image->width()), double(image->height())});
    painter.save();
    if (gravity == ContentsGravity::resizeAspectFill) painter.setClipRect(toQRect(bounds), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!paintScaledDown(painter, image, pixels, toQRect(placed))) painter.drawImage(toQRect(placed), pixels);
    painter.restore();
}

void paintLayer(QPainter& painter, const Layer& model);
bool showsAnimations();
void paintApart(QPainter& painter, const Layer& model, const Layer& shown, double opacity);

// Background, contents, sublayers and border, in the layer's own space.
void paintContent(QPainter& painter, const Layer& model, const Layer& shown) {
    const QRectF bounds = toQRect(shown.bounds());
    const double radius = shown.cornerRadius();
    if (const auto color = shown.backgroundColor(); color && color->alpha > 0) {
        painter.fillPath(roundedRect(bounds, radius), cg::qt::color(*color));
    }
    painter.save();
    // The clip of masksToBounds holds the contents as well as the sublayers.
    if (shown.masksToBounds()) painter.setClipPath(roundedRect(bounds, radius), Qt::IntersectClip);
    if (const auto& contents = model.contents())
        paintContents(painter, contents, shown.bounds(), model.contentsGravity());
    if (const auto* gradient = dynamic_cast<const GradientLayer*>(&shown)) paintGradient(painter, *gradient, bounds);
    if (const auto* shape = dynamic_cast<const ShapeLayer*>(&shown)) paintShape(painter, *shape);
    for (const auto& sublayer : model.sublayers()) paintLayer(painter, *sublayer);
    painter.restore();
    const double width = shown.borderWidth();
    if (const auto color = shown.borderColor(); width > 0 && color && color->alpha > 0) {
        QPainterPath border = roundedRect(bounds, radius);
        const QRectF inner = bounds.adjusted(width, width, -width, -width);
        if (inner.width() > 0 && inner.height() > 0) border.addPath(roundedRect(inner, std::max(0.0, radius - width)));
        border.setFillRule(Qt::OddEvenFill);
        const QColor fill = cg::qt::color(*color);
        if (!paintRoundedBorder(painter, border, bounds, radius, width, fill)) painter.fillPath(border, fill);
    }
}

void paintLayer(QPainter& painter, const Layer& model) {
    if (model.isHidden()) return;
    std::shared_ptr<Layer> presentation;
    const Layer* shown = &model;
    if (showsAnimations() && model.hasRunningAnimations()) {
        presentation = model.presentation();
        shown = presentation.get();
    }
    const double opacity = shown->opacity();
    if (opacity <= 0) return;

    painter.save();
    painter.setTransform(cg::qt::transform(shown->transformToSuperlayer()), true);
    if (opacity >= 1 && !model.mask()) {
        paintContent(painter, model, *shown);
        painter.restore();
        return;
    }
    // A translucent or masked layer is painted apart, then blended as a whole.
    paintApart(painter, model, *shown, opacity);
    painter.restore();
}

// ---- Masks and drawing into bitmap contexts ----

// Set while a tree is drawn into a bitmap context, which shows model values.
thread_local bool modelValuesOnly = false;

bool showsAnimations() { return !modelValuesOnly; }

// The memory of the offscreen images of layers painted apart, kept between
// paints: a dimmed screen's image is megabytes, and fresh pages cost the
// painting thread a fault each every time. Two slots (the layer and its
// mask) for each depth of layers painted apart within one another.
class OffscreenMemory {
public:
    // An image of `size` over the memory of the layer's or the mask's slot
    // at the present depth; it is in use until the layer is painted.
    QImage image(bool forMask, const QSize& size) {
        const std::size_t slot = 2 * depth_ + (forMask ? 1 : 0);
        if (slots_.size() <= slot) slots_.resize(slot + 1);
        auto& storage = slots_[slot];
        const auto bytesPerLine = static_cast<qsizetype>(size.width()) * 4;
        const auto needed = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
        if (!storage || storage->size() < needed) {
            storage.reset();
            // Pixel storage: a screen's worth costs a few huge-page faults.
            storage = cg::PixelStorage::allocateForOverwrite(needed);
            if (!storage) return QImage();
        }
        return QImage(storage->data(), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    }

    // Layers painted apart inside the one painting now take the next depth's slots.
    class Deeper {
    public:
        explicit Deeper(OffscreenMemory& memory) : memory_(memory) { ++memory_.depth_; }
        ~Deeper() { --memory_.depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        OffscreenMemory& memory_;
    };

private:
    std::vector<std::shared_ptr<cg::PixelStorage>> slots_;
    std::size_t depth_ = 0;
};

thread_local OffscreenMemory offscreenMemory;

void paintApart(QPainter& painter, const Layer& model, const Layer& shown, double opacity) {
    const QPaintDevice* target = painter.device();
    const QRect device = painter.transform().mapRect(subtreeExtent(shown)).toAlignedRect().intersected(
        QRect(0, 0, int(target->width() * target->devicePixelRatio()),
              int(target->height() * target->devicePixelRatio())));
    if (device.isEmpty()) return;
    const QTransform toImage = painter.transform() * QTransform::fromTranslate(-device.x(), -device.y());
    auto paintInto = [&](QImage& image, const std::function<void(QPainter&)>& paint) {
        image.fill(Qt::transparent);
        QPainter offscreen(&image);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setTransform(toImage);
        paint(offscreen);
    };
    const auto& mask = model.mask();
    QImage layerImage = offscreenMemory.image(false, device.size());
    QImage maskImage = mask ? offscreenMemory.image(true, device.size()) : QImage();
    if (layerImage.isNull() || (mask && maskImage.isNull())) return;  // no memory for it: left out
    const OffscreenMemory::Deeper within(offscreenMemory);
    paintInto(layerImage, [&](QPainter& offscreen) { paintContent(offscreen, model, shown); });
    if (mask) {
        // Only the mask's alpha counts: keep the layer where the mask covers it.
        paintInto(maskImage, [&](QPainter& offscreen) { paintLayer(offscreen, *mask); });
        QPainter combine(&layerImage);
        combine.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        combine.drawImage(0, 0, maskImage);
    }
    painter.save();
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(device.topLeft(), layerImage);
    painter.restore();
}

// ---- end of masks and drawing into bitmap contexts ----

}  // namespace

bool Renderer::hasRunningAnimations(const Layer& root) {
    if (root.hasRunningAnimations()) return true;
    for (const auto& sublayer : root.sublayers())
        if (hasRunningAnimations(*sublayer)) return true;
    return false;
}

namespace {

// Renderer::coversOpaquely for `area` in the layer's own space, looking
// `depth` levels of sublayers down.
bool coversWithin(const Layer& layer, const cg::Rect& area, int depth) {
    if (layer.isHidden() || layer.opacity() < 1 || layer.mask() || layer.hasRunningAnimations()) return false;
    const cg::Rect bounds = layer.bounds();
    const bool square = layer.cornerRadius() <= 0;
    // A clip that leaves out part of the area leaves it uncovered below.
    if (layer.masksToBounds() && !(square && bounds.contains(area))) return false;
    if (const auto color = layer.backgroundColor(); color && color->alpha >= 1 && square && bounds.contains(area))
        return true;
    if (depth == 0) return false;
    for (const auto& sublayer : layer.sublayers()) {
        const cg::AffineTransform toSuper = sublayer->transformToSuperlayer();
        if (toSuper.b != 0 || toSuper.c != 0 || !(toSuper.a > 0) || !(toSuper.d > 0)) continue;
        if (coversWithin(*sublayer, cg::apply(toSuper.inverted(), area), depth - 1)) return true;
    }
    return false;
}

}  // namespace

bool Renderer::coversOpaquely(const Layer& root, const cg::Rect& area) {
    // A screen's background lies a few levels down (window, navigation,
    // screen); deeper layers are controls, not backdrops.
    constexpr int kDepth = 6;
    return coversWithin(root, area, kDepth);
}

void Renderer::paint(QPainter& painter, const Layer& layer) { paintLayer(painter, layer); }

QImage Renderer::render(const Layer& root, double scale) {
    const cg::Rect bounds = root.bounds().standardized();
    const int width = std::max(0, int(std::lround(bounds.size.width * scale)));
    const int height = std::max(0, int(std::lround(bounds.size.height * scale)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.translate(-bounds.origin.x, -bounds.origin.y);
    paintTree(painter, root);
    return image;
}

void Renderer::paintTree(QPainter& painter, const Layer& root) {
    if (root.isHidden()) return;
    std::shared_ptr<Layer> presentation;
    const Layer* shown = &root;
    if (showsAnimations() && root.hasRunningAnimations()) {
        presentation = root.presentation();
        shown = presentation.get();
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (root.mask()) {
        paintApart(painter, root, *shown, 1.0);
    } else {
        paintContent(painter, root, *shown);
    }
    painter.restore();
}

void Renderer::render(cg::BitmapContext& context, const Layer& root) {
    const bool outer = modelValuesOnly;
    modelValuesOnly = true;
    context.drawWithPainter([&](QPainter& painter) { paintTree(painter, root); });
    modelValuesOnly = outer;
}

}  // namespace ca
