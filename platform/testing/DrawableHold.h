#pragma once

#include <memory>
#include <vector>

#include "platform/ca/MetalLayer.h"

namespace qmtest {

// While it lives, a Metal layer gives no drawable: it takes every drawable
// the layer has free and holds them unpresented, as a system whose frames
// are all in flight would. Letting go gives them back unchanged.
class DrawableHold {
public:
    explicit DrawableHold(ca::MetalLayer& layer) {
        while (auto drawable = layer.nextDrawable()) held_.push_back(std::move(drawable));
    }
    DrawableHold(const DrawableHold&) = delete;
    DrawableHold& operator=(const DrawableHold&) = delete;

private:
    std::vector<std::shared_ptr<ca::MetalDrawable>> held_;
};

}  // namespace qmtest
