#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/sdk/Error.h"

namespace ui {
class ViewController;
}

namespace sdk {

// The consent SDK's form: our own short full-screen text with two answers,
// "Consent" and "Do not consent".
class ConsentForm {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    // When the shared consent information says consent is required, loads
    // the form and presents it full screen over `controller`; `completion`
    // runs once the user has answered and the form has been dismissed (the
    // answer is then stored). When no consent is required it runs at once,
    // before this returns. A form that fails to load, or that cannot be
    // presented (the controller is gone, in no window, or already presents
    // something), completes with an error.
    static void loadAndPresentIfRequired(const std::shared_ptr<ui::ViewController>& controller,
                                         Completion completion);
};

}  // namespace sdk
