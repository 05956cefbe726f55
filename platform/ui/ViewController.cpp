/*
 * Builds a view controller's root view lazily on first request: loadView makes it (a plain view by
 * default), then viewDidLoad runs once.
 */
#include "platform/ui/ViewController.h"

#include "platform/ns/FatalError.h"

namespace ui {

ViewController::ViewController(const ns::Coder&) {}

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        // A loadView override that never calls setView leaves no root view, and the program stops
        // here.
        if (!view_) ns::fatalError("loadView() did not set the view of a view controller");
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() { setView(std::make_shared<View>()); }

}  // namespace ui
