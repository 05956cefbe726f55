// The members of Image that keep its pixels as shared tiles.
#include <mutex>
#include <new>

#include "platform/cg/Image.h"
#include "platform/cg/PixelStorage.h"
#include "platform/cg/TiledPixels.h"
#include "platform/ns/MainQueue.h"

namespace cg {
namespace {

// One hold on the owner of contiguous pixels, for the tiles that borrow them.
std::shared_ptr<const void> leaseOf(const std::shared_ptr<const void>& owner) {
    return std::make_shared<const std::shared_ptr<const void>>(owner);
}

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
    TiledPixels* table = tiles_.load(std::memory_order_acquire);
    if (!table) return;
    // A tile another picture shares must not keep this one's pixels: it
    // takes bytes of its own (those only this one had go with the table).
    if (lease_) table->detachLater(lease_.get());
    delete table;
}

void Image::keepAsTiles(std::shared_ptr<const Image> previous, std::function<void()> made) const {
    if (tilingAsked_.exchange(true)) return;
    TiledPixels::enqueue([image = shared_from_this(), previous = std::move(previous), made = std::move(made)]() mutable {
        std::shared_ptr<const void> lease;
        {
            const std::lock_guard lock(image->pixelsMutex_);
            lease = image->lease_ = leaseOf(image->owner_);
        }
        // Pixels go only once the table is there: they are still here.
        auto table = TiledPixels::make(image->data_.load(std::memory_order_acquire), image->height_,
                                       image->bytesPerRow_, lease, previous ? previous->tiles() : nullptr);
        lease.reset();
        if (table) image->tiles_.store(table.release(), std::memory_order_release);
        if (!made) return;
        ns::MainQueue::shared().async(
            [holds = std::make_pair(std::move(image), std::move(previous)), made = std::move(made)]() mutable {
                holds = {};
                made();
            });
    });
}

void Image::setWarm(bool warm) const {
    if (TiledPixels* table = tiles_.load(std::memory_order_acquire)) table->setWarm(warm);
}

void Image::releasePixels() const {
    TiledPixels* table = tiles_.load(std::memory_order_acquire);
    if (!table) return;
    std::shared_ptr<const void> lender;
    {
        const std::lock_guard lock(pixelsMutex_);
        // Pixels whose memory something else keeps too (a texture whose
        // memory the picture took) stay: letting them go would free nothing.
        if (!data_.load(std::memory_order_acquire) || owner_.use_count() > (lease_ ? 2 : 1)) return;
        data_.store(nullptr, std::memory_order_release);
        lender = std::move(lease_);
        owner_.reset();
        lent_ = false;
    }
    // The tiles that borrow them keep the memory until they have their own bytes.
    table->detachLater(lender.get());
}

void Image::lendPixels() const {
    TiledPixels* table = tiles_.load(std::memory_order_acquire);
    if (!table) return;
    const std::lock_guard lock(pixelsMutex_);
    const std::uint8_t* pixels = data_.load(std::memory_order_acquire);
    if (!pixels || lent_) return;
    lent_ = true;
    table->lendLater(pixels, lease_);
}

const std::uint8_t* Image::restore() const {
    // Pixels are let go only once the image is kept as tiles.
    const std::uint8_t* restored = nullptr;
    {
        const std::lock_guard lock(pixelsMutex_);
        if (const std::uint8_t* present = data_.load(std::memory_order_acquire)) return present;
        auto storage = PixelStorage::allocateForOverwrite(height_ * bytesPerRow_);
        if (!storage) throw std::bad_alloc();
        std::uint8_t* target = storage->data();
        owner_ = std::move(storage);
        lease_ = leaseOf(owner_);
        tiles_.load(std::memory_order_acquire)->restore(target, lease_);
        lent_ = true;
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
