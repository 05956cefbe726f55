#pragma once

#include <memory>
#include <string>

#include "Quillmoren/Editor/HistoryMode.h"
#include "Quillmoren/Editor/HistoryProvider.h"

namespace quillmoren {

class EventProvider;
class AdProvider;

// Posted on the default notification centre, with the editor model as object,
// each time the model's history mode is assigned.
inline const std::string didUpdateHistoryModeNotification = "didUpdateHistoryModeNotification";

// The editor screen's model: which history is active, the two histories and
// the services the editor calls. Undo, redo and compare act on the active
// history: the local one in local mode, else the global one.
//
// Must be owned by a std::shared_ptr: the mode notification carries the model.
class EditorViewModel : public std::enable_shared_from_this<EditorViewModel> {
public:
    // Building the model posts nothing.
    EditorViewModel(HistoryMode historyMode, std::shared_ptr<HistoryProvider> globalHistoryProvider,
                    std::shared_ptr<HistoryProvider> localHistoryProvider,
                    std::shared_ptr<EventProvider> eventProvider, std::shared_ptr<AdProvider> adProvider);
    virtual ~EditorViewModel() = default;
    EditorViewModel(const EditorViewModel&) = delete;
    EditorViewModel& operator=(const EditorViewModel&) = delete;

    HistoryMode historyMode() const { return historyMode_; }
    // Stores the mode, then posts didUpdateHistoryModeNotification synchronously,
    // also when the mode is unchanged: observers have run when this returns.
    void setHistoryMode(HistoryMode mode);

    const std::shared_ptr<HistoryProvider> globalHistoryProvider;
    const std::shared_ptr<HistoryProvider> localHistoryProvider;
    const std::shared_ptr<EventProvider> eventProvider;
    const std::shared_ptr<AdProvider> adProvider;

    // The active history.
    HistoryProvider& currentHistoryProvider() const;

    virtual bool canRedo() const;
    // Steps back (forward) in the active history; the image of the entry now
    // current, or nothing when there is no step to take.
    virtual std::shared_ptr<ui::Image> undo();
    virtual std::shared_ptr<ui::Image> redo();
    // Entry 0 of the active history; nothing when it is empty.
    virtual std::shared_ptr<ui::Image> originalImage() const;
    // The current entry of the active history; nothing when it is empty.
    virtual std::shared_ptr<ui::Image> currentImage() const;
    // Adds the local result to the global history as one entry, unless it is
    // the very image the local history started from (the same object).
    virtual void commitLocalHistory();
    // Empties the local history and seeds it with the global current image.
    virtual void resetLocalHistory();
    virtual bool canUndo() const;

private:
    HistoryMode historyMode_;
};

}  // namespace quillmoren
