#include "Quillmoren/App/CustomPresentationAnimator.h"

#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/View.h"

namespace quillmoren {

ns::TimeInterval CustomPresentationAnimator::transitionDuration(
    const ui::ViewControllerContextTransitioning*) const {
    return duration;
}

void CustomPresentationAnimator::animateTransition(
    const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) {
    if (!context) return;
    const auto container = context->containerView();
    const auto key = isPresenting ? ui::TransitionContextKey::to : ui::TransitionContextKey::from;
    const auto controller = context->viewController(key);
    const auto view = context->view(key);
    if (!container || !controller || !view) {
        // Nothing to move: the transition is over at once.
        context->completeTransition(true);
        return;
    }
    const double drop = container->frame().height();
    cg::Rect target;
    if (isPresenting) {
        target = context->finalFrame(*controller);
        container->addSubview(view);
        view->setFrame(target.offsetBy(0, drop));
    } else {
        target = view->frame().offsetBy(0, drop);
    }
    const std::weak_ptr<ui::View> weakView = view;
    // The context is the transition's own record, not an owner of the
    // animator: it is kept until the slide ends so that the transition
    // always completes.
    ui::View::animate(
        transitionDuration(context.get()),
        [weakView, target] {
            if (const auto moving = weakView.lock()) moving->setFrame(target);
        },
        [context](bool) { context->completeTransition(true); });
}

}  // namespace quillmoren
