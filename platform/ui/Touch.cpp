/*
 * Answers questions about a touch from the window-coordinate state the window keeps. Locations are
 * converted into the asked view on each call, and the recognisers, held weakly, are filtered down
 * to those still alive.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/Event.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

Touch::Touch(Window* window, cg::Point location, ns::TimeInterval timestamp)
    : window_(window), location_(location), previousLocation_(location), timestamp_(timestamp) {}

cg::Point Touch::location(const View* view) const {
    return view ? view->convertFrom(location_, nullptr) : location_;
}

cg::Point Touch::previousLocation(const View* view) const {
    return view ? view->convertFrom(previousLocation_, nullptr) : previousLocation_;
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> result;
    for (const auto& weak : recognizers_)
        if (auto recognizer = weak.lock()) result.push_back(std::move(recognizer));
    return result;
}

TouchSet Event::touches(const View* view) const {
    TouchSet result;
    // Matches by the view the touch began on; a touch whose view is gone has a null view, so it is
    // returned only when `view` is null.
    for (const auto& touch : allTouches_)
        if (touch->view().get() == view) result.push_back(touch);
    return result;
}

}  // namespace ui
