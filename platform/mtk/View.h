#pragma once

#include <memory>

#include "platform/ca/MetalLayer.h"
#include "platform/cg/Geometry.h"
#include "platform/mtl/Device.h"
#include "platform/ui/View.h"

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

private:
    View(const cg::Rect& frame, std::shared_ptr<ca::MetalLayer> layer);

    std::shared_ptr<ca::MetalLayer> metalLayer_;
    std::size_t sampleCount_ = 1;
    std::weak_ptr<ViewDelegate> delegate_;
};

}  // namespace mtk
