#pragma once

#include <memory>

#include "platform/sdk/SdkScreen.h"

namespace ui {
class Label;
}

namespace sdk {

class FullScreenPresentingAd;
class ScreenButton;

// The screen of a shown full-screen ad: our own creative naming the ad's
// format, marked "Test ad" when the ad comes from one of the SDK's test
// units, and a close button. Closing dismisses the screen and then tells the
// ad's delegate that the ad dismissed its full-screen content. The screen
// keeps its ad alive while it shows it.
class AdScreen : public SdkScreen {
public:
    explicit AdScreen(std::shared_ptr<FullScreenPresentingAd> ad);
    ~AdScreen() override;

    const std::shared_ptr<FullScreenPresentingAd>& ad() const { return ad_; }

    void loadView() override;
    void viewDidLoad() override;

    // Filled when the view is loaded.
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    // Absent on an ad of a production unit.
    const std::shared_ptr<ui::Label>& testAdLabel() const { return testAdLabel_; }
    const std::shared_ptr<ScreenButton>& closeButton() const { return closeButton_; }

private:
    void closeTapped();

    std::shared_ptr<FullScreenPresentingAd> ad_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> testAdLabel_;
    std::shared_ptr<ScreenButton> closeButton_;
};

}  // namespace sdk
