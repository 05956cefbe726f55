#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace quillmoren {

// What the export screen tells the screen that opened it.
class ExportViewControllerDelegate {
public:
    virtual ~ExportViewControllerDelegate() = default;
    // The user closed `controller` (the export screen): the delegate
    // dismisses it, animated, with the navigation controller that holds it.
    virtual void exportViewControllerDidClose(const std::shared_ptr<ui::ViewController>& controller) = 0;
};

}  // namespace quillmoren
