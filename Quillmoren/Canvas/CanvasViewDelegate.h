#pragma once

#include <memory>

#include "platform/ui/Image.h"

namespace quillmoren {

// What the Metal canvas reports to the editor. The canvas holds its delegate
// weakly and drops the reports once it is gone.
class CanvasViewDelegate {
public:
    virtual ~CanvasViewDelegate() = default;

    // A committed render: the delegate adds the image to the history its
    // model's mode selects and refreshes its undo, redo, compare and save
    // buttons.
    virtual void canvasViewDidCommit(std::shared_ptr<ui::Image> image) = 0;
    // A brush stroke ended: the delegate marks the brush as used in the tool
    // session.
    virtual void canvasViewDidEndMove() = 0;
    virtual void canvasViewDidEndShrink() = 0;
    virtual void canvasViewDidEndGrow() = 0;
    // A face (body) control is about to be moved, or the canvas is about to
    // scroll or zoom: the delegate bakes the pending preview of its face
    // (body) tool when the canvas has one, then resets that group's sliders.
    virtual void canvasViewWillEditFaceControl() = 0;
    virtual void canvasViewWillEditBodyControl() = 0;
};

}  // namespace quillmoren
