#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ca/MetalLayer.h"
#include "platform/cg/Geometry.h"
#include "platform/mtl/Device.h"
#include "platform/mtl/RenderPassDescriptor.h"
#include "platform/ui/View.h"

namespace ca {
class DisplayLink;
}

namespace mtk {

class View;

// Told about a Metal view's drawable.
class ViewDelegate {
public:
    virtual ~ViewDelegate() = default;
    // The drawable size is about to become `size` (pixels).
    virtual void drawableSizeWillChange(View& view, cg::Size size) = 0;
    virtual void draw(View& view) = 0;
};

// A view backed by a Metal layer, its drawable size following its bounds
// × the screen's scale.
class View : public ui::View {
public:
    View(const cg::Rect& frame, std::shared_ptr<mtl::Device> device);
    ~View() override;

    const std::shared_ptr<mtl::Device>& device() const { return metalLayer_->device(); }
    void setDevice(std::shared_ptr<mtl::Device> device) { metalLayer_->setDevice(std::move(device)); }
    mtl::PixelFormat colorPixelFormat() const { return metalLayer_->pixelFormat(); }
    void setColorPixelFormat(mtl::PixelFormat format) { metalLayer_->setPixelFormat(format); }
    std::size_t sampleCount() const { return sampleCount_; }
    void setSampleCount(std::size_t count) { sampleCount_ = count; }
    cg::Size drawableSize() const { return metalLayer_->drawableSize(); }
    std::shared_ptr<ViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<ca::MetalLayer>& metalLayer() const { return metalLayer_; }

    // ---- The draw loop ----
    //
    // The delegate draws on the main thread:
    //   - paused false, enableSetNeedsDisplay false (the defaults): every
    //     frame, preferredFramesPerSecond times a second of the one clock;
    //   - enableSetNeedsDisplay true: once after setNeedsDisplay(), at the
    //     display pass of a later turn, several marks making one frame;
    //   - paused true (without enableSetNeedsDisplay): only on draw().
    // Only a view in a window and shown (it and its superviews) draws by
    // itself; nothing relies on the frames of a hidden view. Frames never
    // overlap: a frame that blocks delays the next. The delegate, held
    // weakly, is kept alive for the length of each call.

    bool isPaused() const { return paused_; }
    void setPaused(bool paused);
    bool enableSetNeedsDisplay() const { return enableSetNeedsDisplay_; }
    void setEnableSetNeedsDisplay(bool enable);
    // Frames per second of the loop; 60 unless set (values from 1 to 60;
    // a rate that does not divide 60 runs at the next one that does).
    int preferredFramesPerSecond() const { return preferredFramesPerSecond_; }
    void setPreferredFramesPerSecond(int framesPerSecond);
    // Draws one frame now, whatever the loop does (nothing while a frame is
    // being drawn).
    void draw();

    // The drawable of this frame: taken from the layer at its first use
    // within a draw call (waiting for one to come back from the GPU while
    // all are in flight) and the same object until the call returns. Absent
    // while a side of the drawable size is 0, or while every drawable is
    // held outside the GPU's work.
    std::shared_ptr<ca::MetalDrawable> currentDrawable();
    // A pass on currentDrawable()'s texture that clears it to clearColor and
    // stores the result; absent without a drawable.
    std::optional<mtl::RenderPassDescriptor> currentRenderPassDescriptor();
    // (0, 0, 0, 1) unless set.
    mtl::ClearColor clearColor() const { return clearColor_; }
    void setClearColor(mtl::ClearColor color) { clearColor_ = color; }

    // The display pass's drawing of a view marked with setNeedsDisplay():
    // a frame of the delegate when enableSetNeedsDisplay is on. The layer's
    // contents stay the Metal layer's.
    void draw(const cg::Rect& rect) override;
    void didMoveToSuperview() override;
    // ---- end of the draw loop ----

private:
    View(const cg::Rect& frame, std::shared_ptr<ca::MetalLayer> layer);

    // ---- The draw loop ----
    bool isShownInWindow() const;
    // Starts or stops the frames of the loop as the view's state asks.
    void updateLoop();
    void displayLinkFired(ca::DisplayLink& link);
    // Re-checks every view with a loop after each commit (a view joins a
    // window, or it or a superview is hidden or shown, through changes that
    // all commit).
    static void registerForCommits(const std::shared_ptr<View>& view);
    // ---- end of the draw loop ----

    std::shared_ptr<ca::MetalLayer> metalLayer_;
    std::size_t sampleCount_ = 1;
    std::weak_ptr<ViewDelegate> delegate_;

    // ---- The draw loop ----
    bool paused_ = false;
    bool enableSetNeedsDisplay_ = false;
    int preferredFramesPerSecond_ = 60;
    mtl::ClearColor clearColor_{0, 0, 0, 1};
    bool drawing_ = false;
    bool registered_ = false;
    std::shared_ptr<ca::MetalDrawable> currentDrawable_;
    std::shared_ptr<ca::DisplayLink> displayLink_;
    // ---- end of the draw loop ----
};

}  // namespace mtk
