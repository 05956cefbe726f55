#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cg/Color.h"
#include "platform/cg/ColorSpace.h"
#include "platform/cg/Geometry.h"
#include "platform/cg/Image.h"
#include "platform/cg/Path.h"
#include "platform/cg/PixelLayout.h"
#include "platform/cg/PixelStorage.h"

class QImage;
class QPainter;
class QPen;

namespace cg {

enum class BlendMode { normal, clear };
enum class InterpolationQuality { defaultQuality, none, low, medium, high };

// A drawing context over a bitmap in memory. User space has its origin at
// the bottom left with y up; memory row 0 is the top of what is drawn.
//
// Pixel formats (8 bits per component): in device RGB, 32 bits per pixel with
// premultiplied alpha first or last, or with a skipped first or last byte, in
// the default, 32-bit big-endian or 32-bit little-endian order; in device
// grey, 8 bits without alpha or 16 bits with premultiplied alpha last (default
// or 16-bit big-endian order). Drawing writes 255 into a skipped byte.
class BitmapContext {
public:
    // Over `data` (bytesPerRow × height bytes that the caller keeps alive), or
    // over memory of its own when `data` is null; a bytesPerRow of 0
    // packs the rows. Absent for a zero side, a bytesPerRow too small for the
    // width, a missing colour space or a format it cannot draw into. Memory of
    // its own starts transparent, or opaque black where a byte is skipped.
    static std::shared_ptr<BitmapContext> make(void* data, std::size_t width, std::size_t height,
                                               std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                               std::shared_ptr<const ColorSpace> colorSpace,
                                               std::uint32_t bitmapInfo);

    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    std::size_t bitsPerComponent() const { return 8; }
    std::size_t bitsPerPixel() const { return static_cast<std::size_t>(layout_.bytesPerPixel) * 8; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    const std::shared_ptr<const ColorSpace>& colorSpace() const { return colorSpace_; }
    std::uint32_t bitmapInfo() const { return bitmapInfo_; }
    ImageAlphaInfo alphaInfo() const { return static_cast<ImageAlphaInfo>(bitmapInfo_ & BitmapInfo::alphaInfoMask); }
    // Writable pixels (the context first moves off memory an image still
    // shares; see makeImage).
    std::uint8_t* data();
    // The pixels to read. Like every other call, for one thread at a time:
    // the first read may clear the context's memory.
    const std::uint8_t* data() const;

    // Graphics state.
    void saveGState();
    // Restores the last saved state; does nothing when none is saved.
    void restoreGState();
    void translateBy(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotateBy(double angle);
    void concatenate(const AffineTransform& transform);
    // The current transform from user space to the bitmap's bottom-up space.
    AffineTransform ctm() const { return state_.ctm; }
    void setFillColor(Color color) { state_.fillColor = color; }
    void setStrokeColor(Color color) { state_.strokeColor = color; }
    void setLineWidth(double width) { state_.lineWidth = width; }
    void setLineCap(LineCap cap) { state_.lineCap = cap; }
    void setLineJoin(LineJoin join) { state_.lineJoin = join; }
    void setMiterLimit(double limit) { state_.miterLimit = limit; }
    void setBlendMode(BlendMode mode) { state_.blendMode = mode; }
    void setInterpolationQuality(InterpolationQuality quality) { state_.interpolation = quality; }
    void setShouldAntialias(bool antialias) { state_.antialias = antialias; }

    // The current path: added in user space at the transform current when
    // added; stroking or filling it uses it up.
    void beginPath() { path_ = Path(); }
    void addPath(const Path& path);
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    void strokePath();
    void fillPath(bool evenOdd = false);

    void fill(const Rect& rect);
    void fillEllipse(const Rect& rect);
    // Draws the bitmap scaled into `rect` (once, not tiled): its top row along
    // the rectangle's top edge in user space, sampled bilinearly unless
    // interpolation is off. Drawing with a transform that only moves whole
    // pixels, flips or turns by quarter turns places every pixel exactly, of
    // whichever layout the bitmap is (converted to this context's).
    void draw(const std::shared_ptr<const Image>& image, const Rect& rect);

    // Paints with Qt: `paint` gets a painter whose transform maps user space
    // onto the bitmap, with the context's blend mode and switches set.
    void drawWithPainter(const std::function<void(QPainter&)>& paint);

    // An image of the bitmap as it stands. Over memory of its own the image
    // shares the pixels, and the context moves to a copy before it next
    // changes them (copy on write); over caller memory it is a copy.
    std::shared_ptr<const Image> makeImage() const;

private:
    struct GState {
        AffineTransform ctm;
        Color fillColor = Color::black();
        Color strokeColor = Color::black();
        double lineWidth = 1;
        LineCap lineCap = LineCap::butt;
        LineJoin lineJoin = LineJoin::miter;
        double miterLimit = 10;
        BlendMode blendMode = BlendMode::normal;
        InterpolationQuality interpolation = InterpolationQuality::defaultQuality;
        bool antialias = true;
    };

    BitmapContext();
    // The map from user space to the top-down pixel space of the bitmap.
    AffineTransform deviceTransform() const;
    // Runs `paint` on a painter over the pixels inside `deviceBounds` (top-down
    // pixel space; null for all), its transform set to `toDevice`.
    void paintRegion(const Rect& deviceBounds, const AffineTransform& toDevice,
                     const std::function<void(QPainter&)>& paint);
    // Draws by whole pixels where the transform allows; false where it does
    // not (the image is then to be sampled).
    bool drawExactly(const Image& image, const AffineTransform& imageToDevice);
    // Fills a path given in the bitmap's bottom-up space.
    void fillBottomUp(const Path& path, bool evenOdd);
    // ---- Stroking in strips of rows ----
    // Strokes `userPath` with `pen` in strips of rows spread over the cores,
    // when the region is large enough to gain; false when it is not (the
    // caller then strokes in one piece).
    bool strokeInStrips(const Path& userPath, const QPen& pen, const Rect& deviceBounds, double reach);
    // ---- end of stroking in strips of rows ----
    // Before the pixels change: moves off memory that an image still shares.
    // False when no copy can be had (the change is then dropped).
    bool unshare();
    // ---- Own memory cleared on first use ----
    // Own memory comes as its last user left it and is cleared (to what a
    // new context starts with) before anything first reads or changes it,
    // except that a first exact drawing replaces the pixels it covers and
    // clears only the rest: a redraw that covers the bitmap writes its
    // memory once.
    void clearIfUncleared() const;
    // Clears all of own memory outside the pixels x in [x0, x1), y in
    // [y0, y1), which the caller is about to replace; true when it was not
    // yet cleared (the caller then writes those pixels without reading them).
    bool clearAround(long x0, long y0, long x1, long y1);
    // Clears bytes [from, to) of the rows [top, bottom).
    void clearRows(std::size_t top, std::size_t bottom, std::size_t from, std::size_t to) const;
    mutable bool uncleared_ = false;
    // ---- end of own memory cleared on first use ----

    std::size_t width_ = 0, height_ = 0, bytesPerRow_ = 0;
    std::shared_ptr<const ColorSpace> colorSpace_;
    std::uint32_t bitmapInfo_ = 0;
    PixelLayout layout_;
    std::uint8_t* data_ = nullptr;
    std::shared_ptr<PixelStorage> ownMemory_;
    // Wraps the memory when Qt has the layout and the rows are aligned for it.
    std::unique_ptr<QImage> direct_;
    GState state_;
    std::vector<GState> savedStates_;
    Path path_;
};

}  // namespace cg
