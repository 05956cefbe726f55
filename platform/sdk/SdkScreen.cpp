/*
 * Presents an SDK screen full screen over a given controller and dismisses it at most once,
 * guarded by the closing flag.
 */
#include "platform/sdk/SdkScreen.h"

namespace sdk {

SdkScreen::SdkScreen() { setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen); }

bool SdkScreen::presentOver(const std::shared_ptr<ui::ViewController>& controller) {
    return controller && controller->present(shared_from_this(), true);
}

void SdkScreen::close(std::function<void()> done) {
    if (closing_) return;
    closing_ = true;
    dismiss(true, std::move(done));
}

}  // namespace sdk
