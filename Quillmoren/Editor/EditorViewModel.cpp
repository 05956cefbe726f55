/*
 * Keeps two histories, global and local, and steps through whichever one the mode selects by
 * moving that provider's currentIndex and reading the image stored at that index. Every read first
 * checks that currentIndex lies inside the history, so an empty history yields null images. A
 * local editing session is bracketed by resetLocalHistory, which seeds the local history with the
 * global current image, and commitLocalHistory, which pushes the local result to the global
 * history as a single entry. Changing the mode posts a notification carrying the model, which is
 * why the model must be owned by a shared_ptr.
 */
#include "Quillmoren/Editor/EditorViewModel.h"

#include "platform/ns/NotificationCenter.h"

namespace quillmoren {
namespace {

std::shared_ptr<ui::Image> imageAt(const HistoryProvider& provider, std::int64_t index) {
    // No bounds check here: callers guarantee that index is in range.
    return provider.history[static_cast<std::size_t>(index)].image;
}

bool hasCurrentEntry(const HistoryProvider& provider) {
    // True only when currentIndex is in [0, size). An empty history or an index of −1 fails the
    // check.
    return !provider.history.empty() && provider.currentIndex >= 0 &&
           provider.currentIndex < static_cast<std::int64_t>(provider.history.size());
}

}  // namespace

EditorViewModel::EditorViewModel(HistoryMode historyMode,
                                 std::shared_ptr<HistoryProvider> globalHistoryProvider,
                                 std::shared_ptr<HistoryProvider> localHistoryProvider,
                                 std::shared_ptr<EventProvider> eventProvider,
                                 std::shared_ptr<AdProvider> adProvider)
    : globalHistoryProvider(std::move(globalHistoryProvider)),
      localHistoryProvider(std::move(localHistoryProvider)),
      eventProvider(std::move(eventProvider)),
      adProvider(std::move(adProvider)),
      historyMode_(historyMode) {}

void EditorViewModel::setHistoryMode(HistoryMode mode) {
    historyMode_ = mode;
    ns::NotificationCenter::defaultCenter().post(didUpdateHistoryModeNotification, shared_from_this());
}

HistoryProvider& EditorViewModel::currentHistoryProvider() const {
    // Any mode other than local selects the global history.
    return historyMode_ == HistoryMode::local ? *localHistoryProvider : *globalHistoryProvider;
}

bool EditorViewModel::canUndo() const {
    return currentHistoryProvider().currentIndex > 0;
}

bool EditorViewModel::canRedo() const {
    const HistoryProvider& provider = currentHistoryProvider();
    // The size is made signed before subtracting, so an empty history gives −1 instead of
    // wrapping. For example, with 3 entries and index 1, 1 < 2 is true.
    return provider.currentIndex < static_cast<std::int64_t>(provider.history.size()) - 1;
}

std::shared_ptr<ui::Image> EditorViewModel::undo() {
    HistoryProvider& provider = currentHistoryProvider();
    // Requires an index of at least 1 that is still in range. For example, with index 2 of 3
    // entries, the index drops to 1 and entry 1's image is returned.
    if (provider.currentIndex < 1 || !hasCurrentEntry(provider)) return nullptr;
    provider.currentIndex -= 1;
    return imageAt(provider, provider.currentIndex);
}

std::shared_ptr<ui::Image> EditorViewModel::redo() {
    HistoryProvider& provider = currentHistoryProvider();
    // An index of −1 is still allowed to step to 0. For example, with 5 entries, index 3 moves to
    // 4, while index 4 returns null.
    if (provider.currentIndex >= static_cast<std::int64_t>(provider.history.size()) - 1 ||
        provider.currentIndex < -1) {
        return nullptr;
    }
    provider.currentIndex += 1;
    return imageAt(provider, provider.currentIndex);
}

std::shared_ptr<ui::Image> EditorViewModel::originalImage() const {
    const HistoryProvider& provider = currentHistoryProvider();
    if (!hasCurrentEntry(provider)) return nullptr;
    // Entry 0 is returned only when the current entry is valid, which also rules out an empty
    // history.
    return imageAt(provider, 0);
}

std::shared_ptr<ui::Image> EditorViewModel::currentImage() const {
    const HistoryProvider& provider = currentHistoryProvider();
    if (!hasCurrentEntry(provider)) return nullptr;
    return imageAt(provider, provider.currentIndex);
}

void EditorViewModel::commitLocalHistory() {
    const HistoryProvider& local = *localHistoryProvider;
    if (!hasCurrentEntry(local)) return;
    auto first = imageAt(local, 0);
    auto current = imageAt(local, local.currentIndex);
    // Identity, not pixels: no step, or every step undone, leaves entry 0 current.
    if (first == current) return;
    globalHistoryProvider->add(std::move(current));
}

void EditorViewModel::resetLocalHistory() {
    // Emptied first, so an empty global history leaves the local history empty rather than stale.
    localHistoryProvider->removeAll();
    if (!hasCurrentEntry(*globalHistoryProvider)) return;
    localHistoryProvider->add(imageAt(*globalHistoryProvider, globalHistoryProvider->currentIndex));
}

}  // namespace quillmoren
