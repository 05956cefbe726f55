#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/sdk/ConsentScript.h"
#include "platform/sdk/Error.h"
#include "platform/sdk/SdkScreen.h"

namespace ui {
class Label;
}

namespace sdk {

class ScreenButton;

// The consent form: a short text and two answers, "Consent" and "Do not
// consent". An answer is stored, the form dismissed, and then `completion`
// runs with no error.
class ConsentFormScreen : public SdkScreen {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    explicit ConsentFormScreen(Completion completion);
    ~ConsentFormScreen() override;

    void loadView() override;
    void viewDidLoad() override;

    // Filled when the view is loaded.
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<ScreenButton>& consentButton() const { return consentButton_; }
    const std::shared_ptr<ScreenButton>& doNotConsentButton() const { return doNotConsentButton_; }

private:
    void consentTapped();
    void doNotConsentTapped();
    void answer(ConsentAnswer answer);

    Completion completion_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ScreenButton> consentButton_;
    std::shared_ptr<ScreenButton> doNotConsentButton_;
};

}  // namespace sdk
