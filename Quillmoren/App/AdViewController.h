#pragma once

#include <memory>

#include "Quillmoren/Services/EventProvider.h"
#include "platform/ui/Controllers/ViewController.h"

namespace ns {
class Coder;
}
namespace ui {
class LayoutConstraint;
}

namespace quillmoren {

// The container in which the crop screen and the editor run: its child
// fills the whole screen above an empty strip, stripHeight points high, along
// the very bottom edge (the window's own edges, not its safe area).
class AdViewController : public ui::ViewController {
public:
    static constexpr double stripHeight = 30;

    // Embeds `rootViewController` into topView at once, before the
    // container's own view exists.
    explicit AdViewController(std::shared_ptr<ui::ViewController> rootViewController);
    // Built as the other initialiser builds it, without a child.
    explicit AdViewController(const ns::Coder& coder);

    // Holds the child's view.
    const std::shared_ptr<ui::View> topView;
    // The strip below the child.
    const std::shared_ptr<ui::View> bottomView;
    std::shared_ptr<ui::ViewController> rootViewController;
    // The strip's height; made when the view loads.
    std::shared_ptr<ui::LayoutConstraint> constraintForHeight;
    // The container's own; nothing logs through it.
    const std::shared_ptr<EventProvider> eventProvider;

    void viewDidLoad() override;

protected:
    // Adds `child` as a child controller with its view pinned to all four
    // edges of `containerView`.
    virtual void embedChild(const std::shared_ptr<ui::ViewController>& child, ui::View& containerView);
    virtual void setupViews();
    virtual void setupConstraints();
};

}  // namespace quillmoren
