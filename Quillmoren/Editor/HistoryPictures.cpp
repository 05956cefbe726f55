#include "Quillmoren/Editor/HistoryPictures.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Quillmoren/Editor/HistoryProvider.h"
#include "platform/ns/MainQueue.h"

namespace quillmoren::historypictures {
namespace {

struct Registry {
    std::vector<const HistoryProvider*> providers;
    // The images the last settle kept warm, to cool those that left.
    std::vector<std::weak_ptr<ui::Image>> warmed;
};

Registry& registry() {
    static Registry* const one = new Registry();  // used until exit
    return *one;
}

// Cheap (a look at some forty entries), so every call posts its own.
void settleSoon() { ns::MainQueue::shared().async([] { settle(); }); }

const cg::Image* tiledBitmap(const std::shared_ptr<ui::Image>& image) {
    if (!image || !image->cgImage() || !image->cgImage()->isKeptAsTiles()) return nullptr;
    return image->cgImage().get();
}

}  // namespace

void enroll(const HistoryProvider& provider) {
    static const bool observing = [] {
        cg::Image::setRestoreObserver(settleSoon);
        return true;
    }();
    (void)observing;
    registry().providers.push_back(&provider);
}

void withdraw(const HistoryProvider& provider) {
    auto& providers = registry().providers;
    providers.erase(std::remove(providers.begin(), providers.end(), &provider), providers.end());
    settle();
}

void added(const HistoryProvider& provider) {
    const auto& history = provider.history;
    if (history.empty()) return;
    const auto& image = history.back().image;
    if (image && image->cgImage()) {
        const auto& before = history.size() > 1 ? history[history.size() - 2].image : nullptr;
        // Tiled on the settling thread; the pixels can go once it is done
        // (and the caller, which still holds the image, has let go).
        image->cgImage()->keepAsTiles(before ? before->cgImage() : nullptr, [] { settle(); });
    }
    settle();
}

void settle() {
    struct Held {
        const std::shared_ptr<ui::Image>* image;
        long holds = 0;
        bool warm = false;
    };
    std::unordered_map<const ui::Image*, Held> held;
    for (const HistoryProvider* provider : registry().providers) {
        const auto count = static_cast<std::int64_t>(provider->history.size());
        for (std::int64_t i = 0; i < count; ++i) {
            const auto& image = provider->history[static_cast<std::size_t>(i)].image;
            if (!tiledBitmap(image)) continue;
            Held& entry = held.try_emplace(image.get(), Held{&image}).first->second;
            entry.holds += 1;
            entry.warm = entry.warm || std::abs(i - provider->currentIndex) <= 1;
        }
    }
    std::vector<std::weak_ptr<ui::Image>> warmed;
    for (const auto& [key, entry] : held) {
        const auto& image = *entry.image;
        const cg::Image& bitmap = *tiledBitmap(image);
        bitmap.setWarm(entry.warm);
        if (entry.warm) warmed.push_back(image);
        // Nobody but the histories can be reading it: its pixels go. One held
        // elsewhere (on screen) keeps them, and its tiles borrow them. A
        // thread that read its pixels gives its hold back on the main queue
        // (the settling thread and the canvas's conversion do), so a count
        // read here comes after those reads (so do the album's writes, through
        // lentOffTheMainThread).
        if (image.use_count() == entry.holds && image->cgImage().use_count() == 1)
            bitmap.releasePixels();
        else if (bitmap.hasPixels())
            bitmap.lendPixels();
    }
    for (const auto& weak : registry().warmed) {
        const auto image = weak.lock();
        if (image && !held.contains(image.get()) && tiledBitmap(image)) tiledBitmap(image)->setWarm(false);
    }
    registry().warmed = std::move(warmed);
}

std::shared_ptr<ui::Image> lentOffTheMainThread(std::shared_ptr<ui::Image> image) {
    if (!image) return nullptr;
    ui::Image* const lent = image.get();
    // The last holder of the lent pointer, on whatever thread, posts the hold
    // it kept to the main queue, where it goes.
    return std::shared_ptr<ui::Image>(lent, [hold = std::move(image)](ui::Image*) mutable {
        ns::MainQueue::shared().async([hold = std::move(hold)] {});
    });
}

}  // namespace quillmoren::historypictures
