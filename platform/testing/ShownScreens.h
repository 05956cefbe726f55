#pragma once

#include <memory>

#include "platform/testing/Harness.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {
class View;
}

namespace qmtest {

// The controller of type T that `window` shows presented at the top of its
// chain of presentations, if the topmost one is a T.
template <class T>
std::shared_ptr<T> topPresented(const ui::Window& window) {
    std::shared_ptr<ui::ViewController> top = window.rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return std::dynamic_pointer_cast<T>(top);
}

// Taps the middle of `view` with a spare finger, through the window's own
// touch delivery, then lets every transition that starts end.
void tapAndSettle(Harness& harness, ui::Window& window, const ui::View& view);

}  // namespace qmtest
