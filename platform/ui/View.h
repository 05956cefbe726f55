#pragma once

#include <memory>
#include <vector>

#include "platform/cg/Geometry.h"

namespace ui {

// A rectangular area of the screen with its subviews.
class View : public std::enable_shared_from_this<View> {
public:
    View() = default;
    explicit View(const cg::Rect& frame) : frame_(frame) {}
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    cg::Rect frame() const { return frame_; }
    void setFrame(const cg::Rect& frame) { frame_ = frame; }

private:
    cg::Rect frame_;
};

}  // namespace ui
