#include "platform/mtk/View.h"

#include "platform/ui/Screen.h"

namespace mtk {
namespace {

std::shared_ptr<ca::MetalLayer> makeLayer(std::shared_ptr<mtl::Device> device) {
    auto layer = std::make_shared<ca::MetalLayer>();
    layer->setDevice(std::move(device));
    layer->setPixelFormat(mtl::PixelFormat::bgra8Unorm);
    layer->setContentsScale(ui::Screen::main().scale());
    return layer;
}

}  // namespace

View::View(const cg::Rect& frame, std::shared_ptr<mtl::Device> device) : View(frame, makeLayer(std::move(device))) {}

View::View(const cg::Rect& frame, std::shared_ptr<ca::MetalLayer> layer)
    : ui::View(frame, layer), metalLayer_(std::move(layer)) {
    metalLayer_->setDrawableSizeObserver([this](cg::Size size) {
        if (auto delegate = delegate_.lock()) delegate->drawableSizeWillChange(*this, size);
    });
}

View::~View() { metalLayer_->setDrawableSizeObserver(nullptr); }

}  // namespace mtk
