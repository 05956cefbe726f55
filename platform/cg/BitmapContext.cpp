/*
 * Wraps a pixel buffer, either the caller's or its own PixelStorage, with a graphics state and a
 * current path held in bottom-up space. Fills, strokes and sampled image draws go through
 * paintRegion, which paints with a QPainter on a QImage over the memory when Qt has the layout.
 * Otherwise it paints on a premultiplied BGRA copy of the reached region and converts it back.
 * Large strokes may be split into parallel row strips, and image draws use WholePixelDraw when the
 * transform allows. Own memory is shared copy-on-write with images from makeImage, and it is
 * cleared lazily before first use.
 */
#include "platform/cg/BitmapContext.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/cg/PixelStorage.h"
#include "platform/cg/WholePixelDraw.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/cg/qt/QtConversions.h"

namespace cg {
namespace {

// Pixel count (65536) above which conversion loops run in parallel with OpenMP, and below which
// strokes are not split into strips; clearRows compares it times 4 against bytes.
constexpr std::size_t parallelPixels = 1u << 16;

// A premultiplied B, G, R, A copy of a block of pixels of another layout, for
// drawing with code that knows that layout alone; written back once drawn.
struct BGRACopy {
    std::shared_ptr<PixelStorage> storage;
    std::size_t width = 0, height = 0, bytesPerRow = 0;

    // Absent storage when the memory cannot be had.
    static BGRACopy of(const PixelLayout& layout, const std::uint8_t* pixels, std::size_t rowBytes,
                       std::size_t width, std::size_t height) {
        // Rows are packed at 4 bytes per pixel, so a width of 100 gives 400 bytes per row.
        BGRACopy copy{PixelStorage::allocateForOverwrite(width * height * 4), width, height, width * 4};
        if (!copy.storage) return copy;
        std::uint8_t* target = copy.data();
#pragma omp parallel for schedule(static) if (width * height > parallelPixels)
        for (std::size_t y = 0; y < height; ++y)
            toPremultipliedBGRA(layout, pixels + y * rowBytes, target + y * copy.bytesPerRow, width);
        return copy;
    }

    std::uint8_t* data() const {
        return storage->data();
    }

    void writeBack(const PixelLayout& layout, std::uint8_t* pixels, std::size_t rowBytes) const {
        const std::uint8_t* source = data();
#pragma omp parallel for schedule(static) if (width * height > parallelPixels)
        for (std::size_t y = 0; y < height; ++y)
            fromPremultipliedBGRA(layout, source + y * bytesPerRow, pixels + y * rowBytes, width);
    }
};

}  // namespace

std::shared_ptr<BitmapContext> BitmapContext::make(void* data, std::size_t width, std::size_t height,
                                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                                   std::shared_ptr<const ColorSpace> colorSpace,
                                                   std::uint32_t bitmapInfo) {
    // Only 8 bits per component is accepted.
    if (!colorSpace || width == 0 || height == 0 || bitsPerComponent != 8) return nullptr;
    // Keeps the int casts given to QImage in range, including width × 4 for 4-byte pixels.
    if (width > INT_MAX / 4 || height > INT_MAX) return nullptr;
    const auto alphaInfo = static_cast<ImageAlphaInfo>(bitmapInfo & BitmapInfo::alphaInfoMask);
    std::size_t bitsPerPixel = 32;
    // Grey uses 8 bits per pixel, or 16 with alpha; every other model uses 32.
    if (colorSpace->model() == ColorSpace::Model::monochrome)
        bitsPerPixel = alphaInfo == ImageAlphaInfo::none ? 8 : 16;
    const PixelLayout layout = PixelLayout::of(colorSpace.get(), 8, bitsPerPixel, bitmapInfo);
    if (!layout.valid || !layout.drawable) return nullptr;
    const std::size_t rowBytes = width * static_cast<std::size_t>(layout.bytesPerPixel);
    if (bytesPerRow == 0) bytesPerRow = rowBytes;
    // Rejects a height whose height × bytesPerRow would overflow the allocation size.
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
        // allocateForOverwrite leaves the contents as they come, and uncleared_ defers clearing
        // until first use.
        context->ownMemory_ = PixelStorage::allocateForOverwrite(height * bytesPerRow);
        if (!context->ownMemory_) return nullptr;
        context->data_ = context->ownMemory_->data();
        context->uncleared_ = true;
    }
    // A QImage over 4-byte pixels needs a 4-byte-aligned address and row stride; other pixel sizes
    // are wrapped regardless.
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
    // The new transform is applied first and the existing CTM after it, so later coordinates pass
    // through `transform` before the earlier state.
    state_.ctm = transform.concatenating(state_.ctm);
}

AffineTransform BitmapContext::deviceTransform() const {
    // Maps y to height − y: with a height of 100, user y = 0 lands on row 100 (the bottom edge)
    // and y = 100 on row 0.
    const AffineTransform flip{1, 0, 0, -1, 0, static_cast<double>(height_)};
    return state_.ctm.concatenating(flip);
}

// The path is stored already mapped by the current CTM, so later transform changes do not move it.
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
    // Every write first moves off memory an image shares; if no copy can be had, the drawing is
    // dropped.
    if (!unshare()) return;
    // The pixels the drawing can reach, with a pixel's margin for anti-aliasing.
    long x0 = 0, y0 = 0, x1 = static_cast<long>(width_), y1 = static_cast<long>(height_);
    if (!deviceBounds.isNull() && std::isfinite(deviceBounds.minX()) && std::isfinite(deviceBounds.maxX()) &&
        std::isfinite(deviceBounds.minY()) && std::isfinite(deviceBounds.maxY())) {
        auto clampTo = [](double v, long hi) {
            return static_cast<long>(std::clamp(v, 0.0, static_cast<double>(hi)));
        };
        // For example, bounds spanning x 10.3 to 20.2 give columns 9 to 22, clamped to [0, width].
        x0 = clampTo(std::floor(deviceBounds.minX()) - 1, x1);
        y0 = clampTo(std::floor(deviceBounds.minY()) - 1, y1);
        x1 = clampTo(std::ceil(deviceBounds.maxX()) + 1, x1);
        y1 = clampTo(std::ceil(deviceBounds.maxY()) + 1, y1);
    }
    if (x1 <= x0 || y1 <= y0) return;

    // Only two composition modes exist: clear, or source-over for everything else. Interpolation
    // `none` turns off smooth image transforms.
    auto configure = [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, state_.antialias);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, state_.interpolation != InterpolationQuality::none);
        painter.setCompositionMode(state_.blendMode == BlendMode::clear ? QPainter::CompositionMode_Clear
                                                                        : QPainter::CompositionMode_SourceOver);
    };
    // Qt paints straight into the memory; the region bounds only limit the skipped-byte fix-up
    // that follows.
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
    const std::size_t w = static_cast<std::size_t>(x1 - x0), h = static_cast<std::size_t>(y1 - y0);
    std::uint8_t* pixels = data_ + static_cast<std::size_t>(y0) * bytesPerRow_ +
                           static_cast<std::size_t>(x0) * static_cast<std::size_t>(layout_.bytesPerPixel);
    const BGRACopy copy = BGRACopy::of(layout_, pixels, bytesPerRow_, w, h);
    if (!copy.storage) return;
    {
        QImage region(copy.data(), static_cast<int>(w), static_cast<int>(h),
                      static_cast<qsizetype>(copy.bytesPerRow), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&region);
        configure(painter);
        // The translation is applied after toDevice, shifting device coordinates so that (x0, y0)
        // becomes the copy's origin.
        painter.setTransform(qt::transform(toDevice.concatenating(
            AffineTransform::makeTranslation(-static_cast<double>(x0), -static_cast<double>(y0)))));
        paint(painter);
    }
    copy.writeBack(layout_, pixels, bytesPerRow_);
}

void BitmapContext::strokePath() {
    // The current path is taken and reset first, so it is used up even when nothing is drawn.
    const Path devicePath = std::move(path_);
    path_ = Path();
    const AffineTransform ctm = state_.ctm;
    // A CTM with zero determinant cannot be inverted, so the stroke is dropped.
    if (devicePath.isEmpty() || ctm.a * ctm.d - ctm.b * ctm.c == 0) return;
    // The path is mapped back to user space so that the pen width is in user units and is scaled
    // by the transform Qt applies.
    const Path userPath = devicePath.copy(ctm.inverted());
    // Bounds how far joins and caps can extend past the path. For example, a width of 4 with a
    // miter limit of 10 gives 20; the miter factor is never taken below 1.5.
    const double reach = state_.lineWidth / 2 * std::max(state_.miterLimit, 1.5);
    const Rect bounds = apply(deviceTransform(), userPath.boundingBox().insetBy(-reach, -reach));
    QPen pen(qt::color(state_.strokeColor));
    pen.setWidthF(state_.lineWidth);
    pen.setCapStyle(qt::capStyle(state_.lineCap));
    pen.setJoinStyle(qt::joinStyle(state_.lineJoin));
    pen.setMiterLimit(state_.miterLimit);
    if (strokeInStrips(userPath, pen, bounds, reach)) return;
    const QPainterPath qpath = userPath.toQPainterPath();
    paintRegion(bounds, deviceTransform(), [&](QPainter& painter) { painter.strokePath(qpath, pen); });
}

// ---- Stroking in strips of rows ----

namespace {

// The subpaths of a path, each with the device rows its stroke can reach.
struct SubpathRows {
    Path path;
    double top = 0, bottom = 0;
};

// Replays one path element onto `path`, so subpaths can be split out of a whole path.
void append(Path& path, const PathElement& element) {
    const auto& p = element.points;
    switch (element.type) {
        case PathElementType::moveToPoint: path.move(p[0]); break;
        case PathElementType::addLineToPoint: path.addLine(p[0]); break;
        case PathElementType::addQuadCurveToPoint: path.addQuadCurve(p[1], p[0]); break;
        case PathElementType::addCurveToPoint: path.addCurve(p[2], p[0], p[1]); break;
        case PathElementType::closeSubpath: path.closeSubpath(); break;
    }
}

std::vector<SubpathRows> subpathRows(const Path& path, const AffineTransform& toDevice, double reach) {
    std::vector<SubpathRows> subpaths;
    for (const PathElement& element : path.elements()) {
        // A new subpath starts at each move, and elements before any move start one too.
        if (element.type == PathElementType::moveToPoint || subpaths.empty()) subpaths.emplace_back();
        append(subpaths.back().path, element);
    }
    for (SubpathRows& subpath : subpaths) {
        const Rect rows = apply(toDevice, subpath.path.boundingBox().insetBy(-reach, -reach));
        // A one-row margin on each side, as in the bounds strokeInStrips uses.
        subpath.top = std::floor(rows.minY()) - 1;
        subpath.bottom = std::ceil(rows.maxY()) + 1;
    }
    return subpaths;
}

}  // namespace

bool BitmapContext::strokeInStrips(const Path& userPath, const QPen& pen, const Rect& deviceBounds, double reach) {
    // Worth it for a large region: a stroke of many subpaths (a smoothed
    // finger stroke) costs Qt's rasteriser far more in one piece than in
    // strips that each take only the subpaths reaching them; the strips go
    // to the cores. Each pixel's coverage comes from the same outline, so
    // the pixels are the same either way.
    constexpr long stripRows = 32;
    // Needs Qt drawing straight into the memory and no skipped byte, since the strips do no fix-up
    // of skipped bytes.
    if (!direct_ || direct_->isNull() || layout_.skip >= 0) return false;
    if (deviceBounds.isNull() || !std::isfinite(deviceBounds.minY()) || !std::isfinite(deviceBounds.maxY()) ||
        !std::isfinite(deviceBounds.minX()) || !std::isfinite(deviceBounds.maxX()))
        return false;
    const double top = std::clamp(std::floor(deviceBounds.minY()) - 1, 0.0, static_cast<double>(height_));
    const double bottom = std::clamp(std::ceil(deviceBounds.maxY()) + 1, 0.0, static_cast<double>(height_));
    const double left = std::clamp(std::floor(deviceBounds.minX()) - 1, 0.0, static_cast<double>(width_));
    const double right = std::clamp(std::ceil(deviceBounds.maxX()) + 1, 0.0, static_cast<double>(width_));
    // For example, a 300 × 200 region (60000 pixels) is stroked in one piece, and so is any region
    // under 64 rows (two strips).
    if ((bottom - top) * (right - left) < static_cast<double>(parallelPixels) || bottom - top < 2 * stripRows)
        return false;
    // Returns true when no copy can be had, so the caller does not try again; the stroke is
    // dropped.
    if (!unshare()) return true;

    const AffineTransform toDevice = deviceTransform();
    const std::vector<SubpathRows> subpaths = subpathRows(userPath, toDevice, std::fabs(reach));
    // strips = ceil(rows / 32); rows 10 to 110 give 4 strips, the last one covering rows 106 to
    // 110.
    const long first = static_cast<long>(top), strips = (static_cast<long>(bottom) - first + stripRows - 1) / stripRows;
    const QImage::Format format = direct_->format();
    const auto rule = state_.blendMode == BlendMode::clear ? QPainter::CompositionMode_Clear
                                                           : QPainter::CompositionMode_SourceOver;
#pragma omp parallel for schedule(dynamic)
    // Each strip paints through its own QImage over rows no other strip covers, so threads write
    // separate memory; the schedule is dynamic because strips differ in cost.
    for (long strip = 0; strip < strips; ++strip) {
        const long y0 = first + strip * stripRows, y1 = std::min<long>(y0 + stripRows, static_cast<long>(bottom));
        Path reaching;
        // A subpath is kept when its row span overlaps the strip's [y0, y1).
        for (const SubpathRows& subpath : subpaths)
            if (subpath.top < static_cast<double>(y1) && subpath.bottom > static_cast<double>(y0))
                reaching.addPath(subpath.path);
        if (reaching.isEmpty()) continue;
        // The strip spans the full width, starting at row y0, and the −y0 translation below lines
        // the device rows up with it.
        QImage rows(data_ + static_cast<std::size_t>(y0) * bytesPerRow_, static_cast<int>(width_),
                    static_cast<int>(y1 - y0), static_cast<qsizetype>(bytesPerRow_), format);
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing, state_.antialias);
        painter.setCompositionMode(rule);
        painter.setTransform(qt::transform(
            toDevice.concatenating(AffineTransform::makeTranslation(0, -static_cast<double>(y0)))));
        painter.strokePath(reaching.toQPainterPath(), pen);
    }
    return true;
}

// ---- end of stroking in strips of rows ----

void BitmapContext::fillPath(bool evenOdd) {
    // Like strokePath, this uses up the current path.
    const Path devicePath = std::move(path_);
    path_ = Path();
    fillBottomUp(devicePath, evenOdd);
}

void BitmapContext::fillBottomUp(const Path& path, bool evenOdd) {
    if (path.isEmpty()) return;
    QPainterPath qpath = path.toQPainterPath();
    qpath.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    // The path is already in bottom-up space, so only the flip to top-down rows is needed.
    const AffineTransform flip{1, 0, 0, -1, 0, static_cast<double>(height_)};
    const QBrush brush(qt::color(state_.fillColor));
    paintRegion(apply(flip, path.boundingBox()), flip, [&](QPainter& painter) { painter.fillPath(qpath, brush); });
}

// Filling a rectangle or an ellipse leaves the current path alone.
void BitmapContext::fill(const Rect& rect) {
    Path path;
    path.addRect(rect);
    // Mapping by the CTM puts the shape in the same bottom-up space as the current path, without
    // touching path_.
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
    // Whole-pixel placement is tried only for normal blending; clear always goes through Qt.
    if (state_.blendMode == BlendMode::normal && drawExactly(*image, imageToDevice)) return;
    const QImage picture = toQImage(*image);
    if (picture.isNull()) return;
    paintRegion(apply(imageToDevice, Rect(0, 0, w, h)), imageToDevice,
                [&](QPainter& painter) { painter.drawImage(QPointF(0, 0), picture); });
}

bool BitmapContext::drawExactly(const Image& image, const AffineTransform& imageToDevice) {
    const PixelLayout source = PixelLayout::of(image.colorSpace().get(), image.bitsPerComponent(),
                                               image.bitsPerPixel(), image.bitmapInfo());
    // Source layouts that PixelLayout cannot describe are sampled through Qt.
    if (!source.valid) return false;
    const auto draw =
        WholePixelDraw::of(imageToDevice, static_cast<long>(image.width()), static_cast<long>(image.height()),
                           static_cast<long>(width_), static_cast<long>(height_));
    if (!draw) return false;
    // Nothing falls on the bitmap, yet this still counts as drawn.
    if (draw->empty()) return true;
    const auto imageRow = static_cast<std::ptrdiff_t>(image.bytesPerRow());
    const auto deviceRow = static_cast<std::ptrdiff_t>(bytesPerRow_);
    // Starts at the first image row and column that the drawing reads.
    const std::uint8_t* imagePixels = image.row(static_cast<std::size_t>(draw->v0)) +
                                      static_cast<std::size_t>(draw->u0 * source.bytesPerPixel);

    // Another layout: the pixels the drawing reads become premultiplied BGRA,
    // then are placed exactly like a bitmap of that layout, onto the context's
    // own pixels when they are BGRA too, otherwise onto a BGRA copy of the
    // covered region that goes back once drawn (both ways are lossless for
    // the layouts a context draws into).
    static const PixelLayout bgra =
        PixelLayout::of(ColorSpace::deviceRGB().get(), 8, 32,
                        BitmapInfo::make(ImageAlphaInfo::premultipliedFirst, BitmapInfo::byteOrder32Little));
    BGRACopy sourceCopy;
    if (source != layout_) {
        sourceCopy = BGRACopy::of(source, imagePixels, image.bytesPerRow(),
                                  static_cast<std::size_t>(draw->u1 - draw->u0),
                                  static_cast<std::size_t>(draw->v1 - draw->v0));
        // Returns true when no memory can be had, so the image is not sampled instead; the draw is
        // dropped.
        if (!sourceCopy.storage) return true;
    }
    // Onto memory not yet cleared, the placed pixels replace what they cover.
    const bool overwrite =
        (source == layout_ || layout_ == bgra) && clearAround(draw->x0, draw->y0, draw->x1, draw->y1);
    if (!unshare()) return true;
    std::uint8_t* devicePixels = data_ + static_cast<std::size_t>(draw->y0) * bytesPerRow_ +
                                 static_cast<std::size_t>(draw->x0 * layout_.bytesPerPixel);
    if (source == layout_) {
        draw->run(layout_, imagePixels, imageRow, devicePixels, deviceRow, overwrite);
        return true;
    }
    const auto copyRow = static_cast<std::ptrdiff_t>(sourceCopy.bytesPerRow);
    if (layout_ == bgra) {
        draw->run(bgra, sourceCopy.data(), copyRow, devicePixels, deviceRow, overwrite);
        return true;
    }
    // Third route: the covered device pixels are converted to BGRA, drawn onto, and written back
    // in the context's layout.
    const BGRACopy deviceCopy =
        BGRACopy::of(layout_, devicePixels, bytesPerRow_, static_cast<std::size_t>(draw->x1 - draw->x0),
                     static_cast<std::size_t>(draw->y1 - draw->y0));
    if (!deviceCopy.storage) return true;
    draw->run(bgra, sourceCopy.data(), copyRow, deviceCopy.data(),
              static_cast<std::ptrdiff_t>(deviceCopy.bytesPerRow));
    deviceCopy.writeBack(layout_, devicePixels, bytesPerRow_);
    return true;
}

void BitmapContext::drawWithPainter(const std::function<void(QPainter&)>& paint) {
    // A null region means the whole bitmap.
    paintRegion(Rect::null(), deviceTransform(), paint);
}

// ---- Images sharing the context's memory (copy on write) ----

std::shared_ptr<const Image> BitmapContext::makeImage() const {
    // Clears first so that the image never shows leftover memory.
    clearIfUncleared();
    // The image shares ownMemory_, which raises its use count, so the next unshare copies before
    // writing.
    if (ownMemory_) {
        const std::uint8_t* pixels = ownMemory_->data();
        return Image::wrap(width_, height_, 8, bitsPerPixel(), bytesPerRow_, colorSpace_, bitmapInfo_, pixels,
                           ownMemory_);
    }
    // Caller memory is copied, since the caller can change it afterwards.
    auto copy = PixelStorage::allocateForOverwrite(height_ * bytesPerRow_);
    if (!copy) return nullptr;
    std::memcpy(copy->data(), data_, copy->size());
    const std::uint8_t* pixels = copy->data();
    return Image::wrap(width_, height_, 8, bitsPerPixel(), bytesPerRow_, colorSpace_, bitmapInfo_, pixels,
                       std::move(copy));
}

// Null when memory shared with an image cannot be copied.
std::uint8_t* BitmapContext::data() { return unshare() ? data_ : nullptr; }

const std::uint8_t* BitmapContext::data() const {
    clearIfUncleared();
    return data_;
}

bool BitmapContext::unshare() {
    clearIfUncleared();
    // Only this context holds its memory: no image can take a share now.
    if (!ownMemory_ || ownMemory_.use_count() == 1) return true;
    auto copy = PixelStorage::allocateForOverwrite(ownMemory_->size());
    if (!copy) return false;
    std::memcpy(copy->data(), ownMemory_->data(), copy->size());
    ownMemory_ = std::move(copy);
    data_ = ownMemory_->data();
    // The old QImage points at the shared memory, so it is rebuilt over the copy.
    if (direct_ && !direct_->isNull())
        direct_ = std::make_unique<QImage>(data_, static_cast<int>(width_), static_cast<int>(height_),
                                           static_cast<qsizetype>(bytesPerRow_), direct_->format());
    return true;
}

// ---- end of images sharing the context's memory ----

// ---- Own memory cleared on first use ----

void BitmapContext::clearIfUncleared() const {
    if (!uncleared_) return;
    clearRows(0, height_, 0, bytesPerRow_);
    uncleared_ = false;
}

bool BitmapContext::clearAround(long x0, long y0, long x1, long y1) {
    if (!uncleared_) return false;
    const auto bpp = static_cast<std::size_t>(layout_.bytesPerPixel);
    const auto top = static_cast<std::size_t>(y0), bottom = static_cast<std::size_t>(y1);
    // Four bands around the drawn block: the rows above it, the bytes to its left and to its
    // right, and the rows below it. For a 100-pixel width at 4 bytes per pixel and x in [10, 90),
    // the side bands are bytes 0 to 40 and 360 to the row's end.
    clearRows(0, top, 0, bytesPerRow_);
    clearRows(top, bottom, 0, static_cast<std::size_t>(x0) * bpp);
    clearRows(top, bottom, static_cast<std::size_t>(x1) * bpp, bytesPerRow_);
    clearRows(bottom, height_, 0, bytesPerRow_);
    uncleared_ = false;
    return true;
}

void BitmapContext::clearRows(std::size_t top, std::size_t bottom, std::size_t from, std::size_t to) const {
    if (bottom <= top || to <= from) return;
    const std::size_t rowBytes = width_ * static_cast<std::size_t>(layout_.bytesPerPixel);
    // Where a byte is skipped, the pixels (not the padding) start opaque black.
    const bool skipped = layout_.skip >= 0 && from < rowBytes;
    // Rounds inward to whole pixels: with from = 360 and to = 400 in a 400-byte row, pixels 90 to
    // 99 get the 255.
    const std::size_t firstPixel = (from + 3) / 4, endPixel = std::min(to, rowBytes) / 4;
    const auto skip = static_cast<std::size_t>(layout_.skip);
#pragma omp parallel for schedule(static) if ((bottom - top) * (to - from) > parallelPixels * 4)
    for (std::size_t y = top; y < bottom; ++y) {
        std::uint8_t* row = data_ + y * bytesPerRow_;
        std::memset(row + from, 0, to - from);
        if (skipped)
            for (std::size_t x = firstPixel; x < endPixel; ++x) row[x * 4 + skip] = 255;
    }
}

// ---- end of own memory cleared on first use ----

}  // namespace cg
