// The members of Image that keep its pixels as shared tiles.
#include <mutex>
#include <new>

#include "platform/cg/Image.h"
#include "platform/cg/PixelStorage.h"
#include "platform/cg/TiledPixels.h"

namespace cg {
namespace {

struct RestoreObserver {
    std::mutex mutex;
    std::function<void()> observer;

    static RestoreObserver& shared() {
        static RestoreObserver* const one = new RestoreObserver();  // used until exit
        return *one;
    }
    void notify() {
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex);
            call = observer;
        }
        if (call) call();
    }
};

}  // namespace

Image::Image() = default;
Image::~Image() {
    // A tile another picture shares must not keep this one's pixels.
    if (tiles_ && data_.load(std::memory_order_acquire)) tiles_->detach(owner_.get(), true);
}

void Image::keepAsTiles(const Image* previous) const {
    if (tiles_) return;
    tiles_ = TiledPixels::make(data_.load(std::memory_order_acquire), height_, bytesPerRow_, owner_,
                               previous ? previous->tiles_.get() : nullptr);
}

void Image::setWarm(bool warm) const {
    if (tiles_) tiles_->setWarm(warm);
}

void Image::releasePixels() const {
    if (!tiles_) return;
    const std::lock_guard lock(tiles_->pixelsMutex());
    if (!data_.load(std::memory_order_acquire) || !tiles_->detach(owner_.get())) return;
    data_.store(nullptr, std::memory_order_release);
    owner_.reset();
}

void Image::lendPixels() const {
    if (!tiles_) return;
    const std::lock_guard lock(tiles_->pixelsMutex());
    if (const std::uint8_t* pixels = data_.load(std::memory_order_acquire)) tiles_->lend(pixels, owner_);
}

const std::uint8_t* Image::restore() const {
    // Pixels are let go only once the image is kept as tiles.
    const std::uint8_t* restored = nullptr;
    {
        const std::lock_guard lock(tiles_->pixelsMutex());
        if (const std::uint8_t* present = data_.load(std::memory_order_acquire)) return present;
        auto storage = PixelStorage::allocateForOverwrite(height_ * bytesPerRow_);
        if (!storage) throw std::bad_alloc();
        std::uint8_t* target = storage->data();
        owner_ = std::move(storage);
        tiles_->restore(target, owner_);
        restored = target;
        data_.store(restored, std::memory_order_release);
    }
    RestoreObserver::shared().notify();
    return restored;
}

void Image::setRestoreObserver(std::function<void()> observer) {
    auto& shared = RestoreObserver::shared();
    const std::lock_guard lock(shared.mutex);
    shared.observer = std::move(observer);
}

}  // namespace cg
