#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ca/Layer.h"
#include "platform/cg/Geometry.h"
#include "platform/mtl/Device.h"
#include "platform/mtl/Drawable.h"

namespace ca {

class MetalLayer;

// A texture of a Metal layer's pool to draw the next frame into. Dropping it
// unpresented gives the texture back to the pool; presenting it (through a
// command buffer) makes its texture the layer's content.
class MetalDrawable : public mtl::Drawable {
public:
    MetalDrawable(std::weak_ptr<MetalLayer> layer, std::shared_ptr<mtl::Texture> texture, int slot);
    ~MetalDrawable() override;

    const std::shared_ptr<mtl::Texture>& texture() const { return texture_; }
    // The layer that gave it out; absent once the layer is gone.
    std::shared_ptr<MetalLayer> layer() const { return layer_.lock(); }
    void present() override;
    void committed() override;

private:
    std::weak_ptr<MetalLayer> layer_;
    std::shared_ptr<mtl::Texture> texture_;
    int slot_;
    std::uint64_t writesWhenTaken_;
    bool presented_ = false;
};

// A layer whose content is drawn by GPU passes into drawables. Its
// drawableSize follows bounds × contentsScale whenever either changes.
class MetalLayer : public Layer {
public:
    // Drawables the layer has at most (one shown, the others in flight).
    static constexpr int maximumDrawableCount = 3;

    MetalLayer() = default;

    const std::shared_ptr<mtl::Device>& device() const { return device_; }
    void setDevice(std::shared_ptr<mtl::Device> device);
    mtl::PixelFormat pixelFormat() const { return pixelFormat_; }
    void setPixelFormat(mtl::PixelFormat format) { pixelFormat_ = format; }
    cg::Size drawableSize() const;
    void setDrawableSize(cg::Size size);

    // Told (on the main thread) whenever bounds or contents scale move the
    // drawable size; the view that owns the layer listens here.
    void setDrawableSizeObserver(std::function<void(cg::Size)> observer) { observer_ = std::move(observer); }

    // A free drawable of drawableSize (whole pixels); absent without a device,
    // when a side is below one pixel, or when every drawable is taken or shown.
    std::shared_ptr<MetalDrawable> nextDrawable();

    // ---- Waiting for a drawable in flight ----
    // As nextDrawable(), but while every drawable that is not shown is in
    // flight (its presenting command buffer committed), waits on the GPU
    // thread for one to come back. Absent at once, as nextDrawable() is,
    // when one is held unpresented outside the GPU's work.
    std::shared_ptr<MetalDrawable> waitForNextDrawable();
    // ---- end of waiting for a drawable in flight ----

    // The texture of the last presented drawable (for painting and tests) and
    // how many drawables have been presented.
    std::shared_ptr<mtl::Texture> presentedTexture() const;
    std::size_t presentCount() const;

protected:
    void boundsDidChange() override;
    void contentsScaleDidChange() override;

private:
    friend class MetalDrawable;
    void drawableReleased(int slot);
    void drawableInFlight(int slot);
    std::shared_ptr<MetalDrawable> takeFreeDrawable();
    // A texture of `width` × `height` for a slot: a spare whose picture has
    // gone, else a new one. Called with mutex_ held.
    std::shared_ptr<mtl::Texture> textureForSlot(std::size_t width, std::size_t height);
    void drawablePresented(int slot, const std::shared_ptr<mtl::Texture>& texture);

    std::shared_ptr<mtl::Device> device_;
    std::function<void(cg::Size)> observer_;
    mtl::PixelFormat pixelFormat_ = mtl::PixelFormat::bgra8Unorm;

    // Guards what the GPU thread touches when it presents or drops drawables.
    mutable std::mutex mutex_;
    cg::Size drawableSize_;
    struct Slot {
        std::shared_ptr<mtl::Texture> texture;
        bool taken = false;
        bool inFlight = false;  // taken, and its presenting buffer committed
        // The picture made of the texture when it was last presented: while
        // anyone holds it, the texture is not drawn into again.
        std::weak_ptr<const void> picture;
    };
    // Told when a drawable comes back or a shown one is replaced.
    std::condition_variable drawableFreed_;
    std::array<Slot, maximumDrawableCount> pool_;
    // Textures that left their slot while a picture of them was still held
    // (frames came faster than the pictures reached the layer): kept, at
    // most maximumDrawableCount, to serve again once their picture goes, so
    // that such frames do not map and clear a new drawable each.
    struct Spare {
        std::shared_ptr<mtl::Texture> texture;
        std::weak_ptr<const void> picture;
    };
    std::vector<Spare> spares_;
    int shownSlot_ = -1;
    std::shared_ptr<mtl::Texture> presentedTexture_;
    std::size_t presentCount_ = 0;
};

}  // namespace ca
