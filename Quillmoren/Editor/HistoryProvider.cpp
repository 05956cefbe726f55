/*
 * Maintains the bounded image history and keeps HistoryPictures informed: registered for its whole
 * life, told after each add, and settled after clearing.
 */
#include "Quillmoren/Editor/HistoryProvider.h"

#include "Quillmoren/Editor/HistoryPictures.h"

namespace quillmoren {

HistoryProvider::HistoryProvider() { historypictures::enroll(*this); }

// Withdrawing removes this object's address from the registry, which would otherwise outlive it.
HistoryProvider::~HistoryProvider() { historypictures::withdraw(*this); }

void HistoryProvider::add(std::shared_ptr<ui::Image> image) {
    if (history.empty()) {
        history.push_back(ImageMemento{std::move(image)});
        currentIndex = 0;
        historypictures::added(*this);
        return;
    }
    const auto count = static_cast<std::int64_t>(history.size());
    // Example: ten entries with current index 5 keep entries 0 to 5, so the new image becomes
    // entry 6.
    if (currentIndex < count - 1) history.resize(static_cast<std::size_t>(currentIndex + 1));
    // The bound is checked after the redo tail is cut, so a full history
    // stays at maxCacheSize entries.
    if (static_cast<std::int64_t>(history.size()) >= maxCacheSize) history.erase(history.begin() + 1);
    history.push_back(ImageMemento{std::move(image)});
    currentIndex = static_cast<std::int64_t>(history.size()) - 1;
    historypictures::added(*this);
}

void HistoryProvider::removeAll() {
    history.clear();
    currentIndex = -1;
    historypictures::settle();
}

}  // namespace quillmoren
