#include "platform/cg/BitmapContext.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/cg/PixelStorage.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/cg/qt/QtConversions.h"

namespace cg {
namespace {

// Whether `v` is within rounding of a whole number; that number in `whole`.
bool wholeNumber(double v, long& whole) {
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
    const double r = std::round(v);
    if (std::fabs(v - r) > 1e-6) return false;
    whole = static_cast<long>(r);
    return true;
}

// Source-over of premultiplied pixels: d = s + d × (1 − αs), per byte.
inline void sourceOver(const std::uint8_t* s, std::uint8_t* d, int bytes, int alpha) {
    const int sa = s[alpha];
    if (sa == 255) {
        std::memcpy(d, s, static_cast<std::size_t>(bytes));
        return;
    }
    const int keep = 255 - sa;
    for (int k = 0; k < bytes; ++k) d[k] = static_cast<std::uint8_t>(std::min(255, s[k] + (d[k] * keep + 127) / 255));
}

// Source-over along a row of 4-byte pixels; opaque source pixels (the usual
// case) are copied whole.
inline void sourceOverRow4(const std::uint8_t* s, std::ptrdiff_t step, std::uint8_t* t, long count, int alpha) {
    for (long i = 0; i < count; ++i, s += step, t += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, s, 4);
        if (s[alpha] == 255)
            std::memcpy(t, &pixel, 4);
        else if (pixel != 0)
            sourceOver(s, t, 4, alpha);
    }
}

constexpr std::size_t parallelPixels = 1u << 16;

}  // namespace

std::shared_ptr<BitmapContext> BitmapContext::make(void* data, std::size_t width, std::size_t height,
                                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                                   std::shared_ptr<const ColorSpace> colorSpace,
                                                   std::uint32_t bitmapInfo) {
    if (!colorSpace || width == 0 || height == 0 || bitsPerComponent != 8) return nullptr;
    if (width > INT_MAX / 4 || height > INT_MAX) return nullptr;
    const auto alphaInfo = static_cast<ImageAlphaInfo>(bitmapInfo & BitmapInfo::alphaInfoMask);
    std::size_t bitsPerPixel = 32;
    if (colorSpace->model() == ColorSpace::Model::monochrome)
        bitsPerPixel = alphaInfo == ImageAlphaInfo::none ? 8 : 16;
    const PixelLayout layout = PixelLayout::of(colorSpace.get(), 8, bitsPerPixel, bitmapInfo);
    if (!layout.valid || !layout.drawable) return nullptr;
    const std::size_t rowBytes = width * static_cast<std::size_t>(layout.bytesPerPixel);
    if (bytesPerRow == 0) bytesPerRow = rowBytes;
    if (bytesPerRow < rowBytes || height > SIZE_MAX / bytesPerRow) return nullptr;

    std::shared_ptr<BitmapContext> context(new BitmapContext());
    context->width_ = width;
    context->height_ = height;
    context->bytesPerRow_ = bytesPerRow;
    context->colorSpace_ = std::move(colorSpace);
    context->bitmapInfo_ = bitmapInfo;
    context->layout_ = layout;
    if (data != nullptr) {
        context->data_ = static_cast<std::uint8_t*>(data);
    } else {
        context->ownMemory_ = PixelStorage::allocate(height * bytesPerRow);
        if (!context->ownMemory_) return nullptr;
        context->data_ = context->ownMemory_->data();
        if (layout.skip >= 0) {
            for (std::size_t y = 0; y < height; ++y) {
                std::uint8_t* row = context->data_ + y * bytesPerRow;
                for (std::size_t x = 0; x < width; ++x) row[x * 4 + static_cast<std::size_t>(layout.skip)] = 255;
            }
        }
    }
    const bool aligned = layout.bytesPerPixel != 4 ||
                         (reinterpret_cast<std::uintptr_t>(context->data_) % 4 == 0 && bytesPerRow % 4 == 0);
    if (const QImage::Format format = qt::imageFormat(layout.format); format != QImage::Format_Invalid && aligned) {
        context->direct_ = std::make_unique<QImage>(context->data_, static_cast<int>(width), static_cast<int>(height),
                                                    static_cast<qsizetype>(bytesPerRow), format);
    }
    return context;
}

BitmapContext::BitmapContext() = default;
BitmapContext::~BitmapContext() = default;

void BitmapContext::saveGState() { savedStates_.push_back(state_); }

void BitmapContext::restoreGState() {
    if (savedStates_.empty()) return;
    state_ = savedStates_.back();
    savedStates_.pop_back();
}

void BitmapContext::translateBy(double tx, double ty) { state_.ctm = state_.ctm.translatedBy(tx, ty); }
void BitmapContext::scaleBy(double sx, double sy) { state_.ctm = state_.ctm.scaledBy(sx, sy); }
void BitmapContext::rotateBy(double angle) { state_.ctm = state_.ctm.rotatedBy(angle); }
void BitmapContext::concatenate(const AffineTransform& transform) {
    state_.ctm = transform.concatenating(state_.ctm);
}

AffineTransform BitmapContext::deviceTransform() const {
    const AffineTransform flip{1, 0, 0, -1, 0, static_cast<double>(height_)};
    return state_.ctm.concatenating(flip);
}

void BitmapContext::addPath(const Path& path) { path_.addPath(path, state_.ctm); }

void BitmapContext::addRect(const Rect& rect) {
    Path path;
    path.addRect(rect);
    addPath(path);
}

void BitmapContext::addEllipse(const Rect& rect) {
    Path path;
    path.addEllipse(rect);
    addPath(path);
}

void BitmapContext::paintRegion(const Rect& deviceBounds, const AffineTransform& toDevice,
                                const std::function<void(QPainter&)>& paint) {
    if (!unshare()) return;
    // The pixels the drawing can reach, with a pixel's margin for anti-aliasing.
    long x0 = 0, y0 = 0, x1 = static_cast<long>(width_), y1 = static_cast<long>(height_);
    if (!deviceBounds.isNull() && std::isfinite(deviceBounds.minX()) && std::isfinite(deviceBounds.maxX()) &&
        std::isfinite(deviceBounds.minY()) && std::isfinite(deviceBounds.maxY())) {
        auto clampTo = [](double v, long hi) {
            return static_cast<long>(std::clamp(v, 0.0, static_cast<double>(hi)));
        };
        x0 = clampTo(std::floor(deviceBounds.minX()) - 1, x1);
        y0 = clampTo(std::floor(deviceBounds.minY()) - 1, y1);
        x1 = clampTo(std::ceil(deviceBounds.maxX()) + 1, x1);
        y1 = clampTo(std::ceil(deviceBounds.maxY()) + 1, y1);
    }
    if (x1 <= x0 || y1 <= y0) return;

    auto configure = [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, state_.antialias);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, state_.interpolation != InterpolationQuality::none);
        painter.setCompositionMode(state_.blendMode == BlendMode::clear ? QPainter::CompositionMode_Clear
                                                                        : QPainter::CompositionMode_SourceOver);
    };
    if (direct_ && !direct_->isNull()) {
        {
            QPainter painter(direct_.get());
            configure(painter);
            painter.setTransform(qt::transform(toDevice));
            paint(painter);
        }
        // Qt's clearing zeroes a skipped byte too; it stays 255 here.
        if (layout_.skip >= 0) {
            const std::size_t skip = static_cast<std::size_t>(layout_.skip);
            for (long y = y0; y < y1; ++y) {
                std::uint8_t* row = data_ + static_cast<std::size_t>(y) * bytesPerRow_;
                for (long x = x0; x < x1; ++x) row[static_cast<std::size_t>(x) * 4 + skip] = 255;
            }
        }
        return;
    }
    // No Qt format holds this layout: paint on a premultiplied BGRA copy of
    // the region and convert it back.
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    QImage region(w, h, QImage::Format_ARGB32_Premultiplied);
    if (region.isNull()) return;
    std::uint8_t* bits = region.bits();
    const qsizetype stride = region.bytesPerLine();
    const std::size_t bpp = static_cast<std::size_t>(layout_.bytesPerPixel);
    auto pixel = [&](long y) { return data_ + static_cast<std::size_t>(y) * bytesPerRow_ + static_cast<std::size_t>(x0) * bpp; };
    const bool parallel = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > parallelPixels;
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) toPremultipliedBGRA(layout_, pixel(y0 + y), bits + y * stride, static_cast<std::size_t>(w));
    {
        QPainter painter(&region);
        configure(painter);
        painter.setTransform(qt::transform(toDevice.concatenating(
            AffineTransform::makeTranslation(-static_cast<double>(x0), -static_cast<double>(y0)))));
        paint(painter);
    }
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) fromPremultipliedBGRA(layout_, bits + y * stride, pixel(y0 + y), static_cast<std::size_t>(w));
}

void BitmapContext::strokePath() {
    const Path devicePath = std::move(path_);
    path_ = Path();
    const AffineTransform ctm = state_.ctm;
    if (devicePath.isEmpty() || ctm.a * ctm.d - ctm.b * ctm.c == 0) return;
    const Path userPath = devicePath.copy(ctm.inverted());
    const double reach = state_.lineWidth / 2 * std::max(state_.miterLimit, 1.5);
    const Rect bounds = apply(deviceTransform(), userPath.boundingBox().insetBy(-reach, -reach));
    QPen pen(qt::color(state_.strokeColor));
    pen.setWidthF(state_.lineWidth);
    pen.setCapStyle(qt::capStyle(state_.lineCap));
    pen.setJoinStyle(qt::joinStyle(state_.lineJoin));
    pen.setMiterLimit(state_.miterLimit);
    const QPainterPath qpath = userPath.toQPainterPath();
    paintRegion(bounds, deviceTransform(), [&](QPainter& painter) { painter.strokePath(qpath, pen); });
}

void BitmapContext::fillPath(bool evenOdd) {
    const Path devicePath = std::move(path_);
    path_ = Path();
    fillBottomUp(devicePath, evenOdd);
}

void BitmapContext::fillBottomUp(const Path& path, bool evenOdd) {
    if (path.isEmpty()) return;
    QPainterPath qpath = path.toQPainterPath();
    qpath.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    const AffineTransform flip{1, 0, 0, -1, 0, static_cast<double>(height_)};
    const QBrush brush(qt::color(state_.fillColor));
    paintRegion(apply(flip, path.boundingBox()), flip, [&](QPainter& painter) { painter.fillPath(qpath, brush); });
}

// Filling a rectangle or an ellipse leaves the current path alone.
void BitmapContext::fill(const Rect& rect) {
    Path path;
    path.addRect(rect);
    fillBottomUp(path.copy(state_.ctm), false);
}

void BitmapContext::fillEllipse(const Rect& rect) {
    Path path;
    path.addEllipse(rect);
    fillBottomUp(path.copy(state_.ctm), false);
}

void BitmapContext::draw(const std::shared_ptr<const Image>& image, const Rect& rect) {
    if (!image || rect.isNull() || rect.isEmpty()) return;
    const double w = static_cast<double>(image->width()), h = static_cast<double>(image->height());
    // Image pixels (top-down) onto the rectangle, the top row at its top edge.
    const AffineTransform imageToUser{rect.width() / w, 0, 0, -rect.height() / h, rect.minX(), rect.maxY()};
    const AffineTransform imageToDevice = imageToUser.concatenating(deviceTransform());
    if (state_.blendMode == BlendMode::normal && drawExactly(*image, imageToDevice)) return;
    const QImage picture = toQImage(*image);
    if (picture.isNull()) return;
    paintRegion(apply(imageToDevice, Rect(0, 0, w, h)), imageToDevice,
                [&](QPainter& painter) { painter.drawImage(QPointF(0, 0), picture); });
}

bool BitmapContext::drawExactly(const Image& image, const AffineTransform& m) {
    if (!(PixelLayout::of(image.colorSpace().get(), image.bitsPerComponent(), image.bitsPerPixel(),
                          image.bitmapInfo()) == layout_))
        return false;
    long a, b, c, d, tx, ty;
    if (!wholeNumber(m.a, a) || !wholeNumber(m.b, b) || !wholeNumber(m.c, c) || !wholeNumber(m.d, d) ||
        !wholeNumber(m.tx, tx) || !wholeNumber(m.ty, ty))
        return false;
    const bool axisAligned = b == 0 && c == 0 && std::labs(a) == 1 && std::labs(d) == 1;
    const bool turned = a == 0 && d == 0 && std::labs(b) == 1 && std::labs(c) == 1;
    if (!axisAligned && !turned) return false;
    if (!unshare()) return true;

    const long w = static_cast<long>(image.width()), h = static_cast<long>(image.height());
    const Rect covered = apply(m, Rect(0, 0, static_cast<double>(w), static_cast<double>(h)));
    const long x0 = std::max(0L, static_cast<long>(std::lround(covered.minX())));
    const long y0 = std::max(0L, static_cast<long>(std::lround(covered.minY())));
    const long x1 = std::min(static_cast<long>(width_), static_cast<long>(std::lround(covered.maxX())));
    const long y1 = std::min(static_cast<long>(height_), static_cast<long>(std::lround(covered.maxY())));
    if (x1 <= x0 || y1 <= y0) return true;

    // The inverse of a signed permutation is its transpose: the source pixel
    // under the centre of device pixel (x, y).
    auto source = [&](long x, long y, long& u, long& v) {
        const double px = static_cast<double>(x) + 0.5 - static_cast<double>(tx);
        const double py = static_cast<double>(y) + 0.5 - static_cast<double>(ty);
        u = static_cast<long>(std::floor(static_cast<double>(a) * px + static_cast<double>(b) * py));
        v = static_cast<long>(std::floor(static_cast<double>(c) * px + static_cast<double>(d) * py));
    };
    long u, v, uEnd, vEnd;
    source(x0, y0, u, v);
    source(x1 - 1, y1 - 1, uEnd, vEnd);
    if (u < 0 || u >= w || v < 0 || v >= h || uEnd < 0 || uEnd >= w || vEnd < 0 || vEnd >= h) return false;

    const int bpp = layout_.bytesPerPixel;
    const auto sourceRow = static_cast<std::ptrdiff_t>(image.bytesPerRow());
    // Moving one device pixel right moves (a, c) in the source.
    const std::ptrdiff_t step = a * bpp + c * sourceRow;
    const std::uint8_t* sourceData = image.data().data();
    const int alpha = layout_.alpha, skip = layout_.skip;
    // A quarter turn reads the source down its columns: work in square tiles
    // so that the rows a tile reads stay in cache.
    const long tile = turned ? 64 : std::max(1L, x1 - x0);
    const long tileRows = turned ? 64 : 16;
    const bool parallel = static_cast<std::size_t>((x1 - x0) * (y1 - y0)) > parallelPixels;
#pragma omp parallel for schedule(static) if (parallel)
    for (long by = y0; by < y1; by += tileRows) {
        const long yEnd = std::min(by + tileRows, y1);
        for (long bx = x0; bx < x1; bx += tile) {
            const long count = std::min(bx + tile, x1) - bx;
            for (long y = by; y < yEnd; ++y) {
                long su, sv;
                source(bx, y, su, sv);
                const std::uint8_t* s = sourceData + sv * sourceRow + su * bpp;
                std::uint8_t* t = data_ + static_cast<std::size_t>(y) * bytesPerRow_ + static_cast<std::size_t>(bx * bpp);
                if (alpha >= 0 && bpp == 4) {
                    sourceOverRow4(s, step, t, count, alpha);
                } else if (alpha >= 0) {
                    for (long i = 0; i < count; ++i, s += step, t += bpp) sourceOver(s, t, bpp, alpha);
                } else if (step == bpp) {
                    std::memcpy(t, s, static_cast<std::size_t>(count * bpp));
                    if (skip >= 0)
                        for (long i = 0; i < count; ++i) t[i * bpp + skip] = 255;
                } else {
                    for (long i = 0; i < count; ++i, s += step, t += bpp) {
                        std::memcpy(t, s, static_cast<std::size_t>(bpp));
                        if (skip >= 0) t[skip] = 255;
                    }
                }
            }
        }
    }
    return true;
}

void BitmapContext::drawWithPainter(const std::function<void(QPainter&)>& paint) {
    paintRegion(Rect::null(), deviceTransform(), paint);
}

// ---- Images sharing the context's memory (copy on write) ----

std::shared_ptr<const Image> BitmapContext::makeImage() const {
    if (ownMemory_) {
        const std::uint8_t* pixels = ownMemory_->data();
        return Image::wrap(width_, height_, 8, bitsPerPixel(), bytesPerRow_, colorSpace_, bitmapInfo_, pixels,
                           ownMemory_);
    }
    auto copy = PixelStorage::allocate(height_ * bytesPerRow_);
    if (!copy) return nullptr;
    std::memcpy(copy->data(), data_, copy->size());
    const std::uint8_t* pixels = copy->data();
    return Image::wrap(width_, height_, 8, bitsPerPixel(), bytesPerRow_, colorSpace_, bitmapInfo_, pixels,
                       std::move(copy));
}

std::uint8_t* BitmapContext::data() { return unshare() ? data_ : nullptr; }

bool BitmapContext::unshare() {
    // Only this context holds its memory: no image can take a share now.
    if (!ownMemory_ || ownMemory_.use_count() == 1) return true;
    auto copy = PixelStorage::allocate(ownMemory_->size());
    if (!copy) return false;
    std::memcpy(copy->data(), ownMemory_->data(), copy->size());
    ownMemory_ = std::move(copy);
    data_ = ownMemory_->data();
    if (direct_ && !direct_->isNull())
        direct_ = std::make_unique<QImage>(data_, static_cast<int>(width_), static_cast<int>(height_),
                                           static_cast<qsizetype>(bytesPerRow_), direct_->format());
    return true;
}

// ---- end of images sharing the context's memory ----

}  // namespace cg
