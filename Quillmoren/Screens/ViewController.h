#pragma once

#include <memory>

#include "platform/ns/Coder.h"
#include "platform/ui/Controllers/ViewController.h"

namespace quillmoren {

// Base of the program's screens: built in code, portrait only.
class ViewController : public ui::ViewController {
public:
    ViewController() = default;
    // Screens are never decoded from an archive: this stops the program.
    explicit ViewController(const ns::Coder& coder);

    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return ui::InterfaceOrientationMask::portrait;
    }

protected:
    // This screen as its own type, to hand out as a control's target, a
    // delegate or a weakly held owner. Only for a screen owned by a
    // std::shared_ptr.
    template <class Screen>
    std::shared_ptr<Screen> sharedSelf() {
        return std::static_pointer_cast<Screen>(shared_from_this());
    }
};

}  // namespace quillmoren
