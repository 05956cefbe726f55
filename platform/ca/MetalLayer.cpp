#include "platform/ca/MetalLayer.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/cg/ColorSpace.h"
#include "platform/cg/Image.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/SharedSelf.h"

namespace ca {

MetalDrawable::MetalDrawable(std::weak_ptr<MetalLayer> layer, std::shared_ptr<mtl::Texture> texture, int slot)
    : layer_(std::move(layer)), texture_(std::move(texture)), slot_(slot), writesWhenTaken_(texture_->writeCount()) {}

MetalDrawable::~MetalDrawable() {
    if (auto layer = layer_.lock()) layer->drawableReleased(slot_);
}

void MetalDrawable::present() {
    if (presented_) return;
    presented_ = true;
    // A drawable that no pass drew into shows zeros, never an older frame.
    if (texture_->writeCount() == writesWhenTaken_) {
        std::memset(texture_->storage(), 0, texture_->storageBytesPerRow() * texture_->height());
    }
    if (auto layer = layer_.lock()) layer->drawablePresented(slot_, texture_);
}

void MetalDrawable::committed() {
    if (auto layer = layer_.lock()) layer->drawableInFlight(slot_);
}

void MetalLayer::setDevice(std::shared_ptr<mtl::Device> device) { device_ = std::move(device); }

cg::Size MetalLayer::drawableSize() const {
    std::lock_guard lock(mutex_);
    return drawableSize_;
}

void MetalLayer::setDrawableSize(cg::Size size) {
    std::lock_guard lock(mutex_);
    drawableSize_ = size;
}

void MetalLayer::boundsDidChange() {
    const cg::Rect b = bounds();
    const cg::Size size{b.width() * contentsScale(), b.height() * contentsScale()};
    if (size == drawableSize()) return;
    setDrawableSize(size);
    if (observer_) observer_(size);
}

void MetalLayer::contentsScaleDidChange() { boundsDidChange(); }

std::shared_ptr<MetalDrawable> MetalLayer::nextDrawable() {
    if (!device_) return nullptr;
    std::lock_guard lock(mutex_);
    return takeFreeDrawable();
}

// ---- Waiting for a drawable in flight ----

std::shared_ptr<MetalDrawable> MetalLayer::waitForNextDrawable() {
    if (!device_) return nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (auto drawable = takeFreeDrawable()) return drawable;
        if (!(drawableSize_.width >= 1 && drawableSize_.height >= 1)) return nullptr;
        bool anyInFlight = false, anyHeld = false;
        for (int i = 0; i < maximumDrawableCount; ++i) {
            if (i == shownSlot_ || !pool_[i].taken) continue;
            (pool_[i].inFlight ? anyInFlight : anyHeld) = true;
        }
        // A drawable held outside the GPU's work may never come back.
        if (!anyInFlight || anyHeld) return nullptr;
        drawableFreed_.wait(lock);
    }
}

void MetalLayer::drawableInFlight(int slot) {
    std::lock_guard lock(mutex_);
    pool_[slot].inFlight = true;
}

// ---- end of waiting for a drawable in flight ----

// Called with mutex_ held.
std::shared_ptr<MetalDrawable> MetalLayer::takeFreeDrawable() {
    const double width = std::floor(drawableSize_.width), height = std::floor(drawableSize_.height);
    if (!(width >= 1 && height >= 1)) return nullptr;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    for (int i = 0; i < maximumDrawableCount; ++i) {
        Slot& slot = pool_[i];
        if (slot.taken || i == shownSlot_) continue;
        // A picture of this texture still held somewhere keeps the texture;
        // the slot takes another, and the texture waits among the spares.
        const bool pictureHeld = !slot.picture.expired();
        std::atomic_thread_fence(std::memory_order_acquire);  // after the holder's last read
        const bool sized = slot.texture && slot.texture->width() == w && slot.texture->height() == h;
        if (!sized || pictureHeld) {
            if (sized) {
                spares_.push_back({slot.texture, slot.picture});
                if (spares_.size() > maximumDrawableCount) spares_.erase(spares_.begin());
            }
            slot.texture = textureForSlot(w, h);
            slot.picture.reset();
            if (!slot.texture) return nullptr;
        }
        slot.taken = true;
        return std::make_shared<MetalDrawable>(ns::sharedSelf(this), slot.texture, i);
    }
    return nullptr;
}

std::shared_ptr<mtl::Texture> MetalLayer::textureForSlot(std::size_t width, std::size_t height) {
    std::erase_if(spares_, [&](const Spare& spare) {
        return spare.texture->width() != width || spare.texture->height() != height;
    });
    for (auto it = spares_.begin(); it != spares_.end(); ++it) {
        if (!it->picture.expired()) continue;
        std::atomic_thread_fence(std::memory_order_acquire);  // after the holder's last read
        auto texture = std::move(it->texture);
        spares_.erase(it);
        return texture;
    }
    auto descriptor = mtl::TextureDescriptor::texture2DDescriptor(pixelFormat_, width, height, false);
    descriptor.usage = mtl::TextureUsage::renderTarget | mtl::TextureUsage::shaderRead;
    return device_->makeTexture(descriptor);
}

void MetalLayer::drawableReleased(int slot) {
    {
        std::lock_guard lock(mutex_);
        pool_[slot].taken = false;
        pool_[slot].inFlight = false;
    }
    drawableFreed_.notify_all();
}

void MetalLayer::drawablePresented(int slot, const std::shared_ptr<mtl::Texture>& texture) {
    // The layer tree belongs to the main thread: the picture reaches the
    // layer's contents there. It is the texture's own pixels, not a copy: the
    // texture is not drawn into again while the picture is held (its owner
    // below is the picture's alone).
    const std::size_t width = texture->width(), height = texture->height();
    const auto owner = std::make_shared<const std::shared_ptr<mtl::Texture>>(texture);
    auto image = cg::Image::wrap(width, height, 8, 32, texture->storageBytesPerRow(), cg::ColorSpace::deviceRGB(),
                                 cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                      cg::BitmapInfo::byteOrder32Little),
                                 texture->storage(), owner);
    {
        std::lock_guard lock(mutex_);
        shownSlot_ = slot;
        pool_[slot].inFlight = false;
        presentedTexture_ = texture;
        pool_[slot].picture = owner;
        ++presentCount_;
    }
    drawableFreed_.notify_all();  // the slot shown before is free now
    ns::MainQueue::shared().async([weak = std::weak_ptr<MetalLayer>(ns::sharedSelf(this)), image] {
        if (auto layer = weak.lock()) layer->setContents(image);
    });
}

std::shared_ptr<mtl::Texture> MetalLayer::presentedTexture() const {
    std::lock_guard lock(mutex_);
    return presentedTexture_;
}

std::size_t MetalLayer::presentCount() const {
    std::lock_guard lock(mutex_);
    return presentCount_;
}

}  // namespace ca
