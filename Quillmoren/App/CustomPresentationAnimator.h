#pragma once

#include <memory>

#include "platform/ui/Controllers/ViewControllerTransitioning.h"

namespace quillmoren {

// A vertical slide for presenting and dismissing a screen: presenting, the
// screen's view rises from one container height below its final frame into
// it; dismissing, it sinks by the container's height. The transition
// completes when the slide ends.
class CustomPresentationAnimator : public ui::ViewControllerAnimatedTransitioning {
public:
    static constexpr ns::TimeInterval duration = 0.3;

    explicit CustomPresentationAnimator(bool isPresenting) : isPresenting(isPresenting) {}

    bool isPresenting;

    ns::TimeInterval transitionDuration(const ui::ViewControllerContextTransitioning* context) const override;
    void animateTransition(const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) override;
};

}  // namespace quillmoren
