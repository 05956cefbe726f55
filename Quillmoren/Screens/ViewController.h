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
};

}  // namespace quillmoren
