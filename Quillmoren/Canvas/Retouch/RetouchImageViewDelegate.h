#pragma once

namespace quillmoren {

// Told after every change of the retouch history which of undo, redo,
// compare (recover) and erase are available.
class RetouchImageViewDelegate {
public:
    virtual ~RetouchImageViewDelegate() = default;
    virtual void setUndoButtonEnabled(bool enabled) = 0;
    virtual void setRedoButtonEnabled(bool enabled) = 0;
    virtual void setRecoverButtonEnabled(bool enabled) = 0;
    virtual void setEraseButtonEnabled(bool enabled) = 0;
};

}  // namespace quillmoren
