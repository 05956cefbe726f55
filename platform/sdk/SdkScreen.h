#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Controllers/ViewController.h"

namespace sdk {

// Base of the SDKs' own screens (an ad, the consent form): presented full
// screen, animated, over the controller the program names, and closed by the
// user once.
class SdkScreen : public ui::ViewController {
public:
    SdkScreen();

    // Presents this screen over `controller`. False when that cannot happen:
    // no controller, one in no window, or one whose context already
    // presents something (or is in a transition).
    bool presentOver(const std::shared_ptr<ui::ViewController>& controller);
    bool isClosing() const { return closing_; }

protected:
    // Dismisses the screen, animated, and then runs `done`; once only.
    void close(std::function<void()> done);

private:
    bool closing_ = false;
};

}  // namespace sdk
