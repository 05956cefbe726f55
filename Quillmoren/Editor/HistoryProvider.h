#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Quillmoren/Editor/ImageMemento.h"

namespace quillmoren {

// A bounded undo history of whole images. Entry 0 is the image the history
// was seeded with and is never evicted; `currentIndex` is the entry on screen,
// -1 exactly when the history is empty.
//
// Its pictures share the tiles they did not change and let go of what nobody
// reads (HistoryPictures); the entries stay the very images added.
class HistoryProvider {
public:
    static constexpr std::int64_t maxCacheSize = 20;

    HistoryProvider();
    ~HistoryProvider();
    HistoryProvider(const HistoryProvider&) = delete;
    HistoryProvider& operator=(const HistoryProvider&) = delete;

    std::vector<ImageMemento> history;
    std::int64_t currentIndex = -1;

    // Makes `image` the new current entry: drops the redo tail, then, when the
    // history is full, evicts entry 1 so that entry 0 stays.
    void add(std::shared_ptr<ui::Image> image);
    // Empties the history (no entries, current index -1).
    void removeAll();
};

}  // namespace quillmoren
