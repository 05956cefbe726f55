/*
 * Wraps the shared ads SDK so that construction and destruction both reset it, and each test
 * starts and leaves it fresh; the shown ad is the topmost presented controller when that is an
 * AdScreen.
 */
#include "platform/testing/ScriptedAds.h"

#include "platform/sdk/ScreenButton.h"
#include "platform/testing/ShownScreens.h"

namespace qmtest {

ScriptedAds::ScriptedAds() { sdk::MobileAds::shared().resetForTesting(); }

ScriptedAds::~ScriptedAds() { sdk::MobileAds::shared().resetForTesting(); }

std::shared_ptr<sdk::AdScreen> ScriptedAds::shownAd(const ui::Window& window) {
    return topPresented<sdk::AdScreen>(window);
}

bool ScriptedAds::closeShownAd(Harness& harness, ui::Window& window) {
    const auto ad = shownAd(window);
    // When the top controller is not an AdScreen, nothing is tapped.
    if (!ad) return false;
    tapAndSettle(harness, window, *ad->closeButton());
    return true;
}

}  // namespace qmtest
