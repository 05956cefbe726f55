#pragma once

#include <memory>

#include "platform/sdk/AdScreen.h"
#include "platform/sdk/AdsScript.h"
#include "platform/sdk/MobileAds.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Window.h"

namespace qmtest {

// The local ads SDK under a test's control while it lives: it starts from
// what a user gets (every load succeeds after a short delay), takes the
// test's script, records every call, and is reset again at the end.
class ScriptedAds {
public:
    ScriptedAds();
    ~ScriptedAds();
    ScriptedAds(const ScriptedAds&) = delete;
    ScriptedAds& operator=(const ScriptedAds&) = delete;

    sdk::AdsScript& script() { return sdk::MobileAds::shared().script(); }
    sdk::AdFormatScript& script(sdk::AdFormat format) { return script()[format]; }
    const sdk::AdsRecord& record() const { return sdk::MobileAds::shared().record(); }

    // The ad `window` shows on top, if any.
    static std::shared_ptr<sdk::AdScreen> shownAd(const ui::Window& window);
    // Taps the shown ad's close button and lets the dismissal end; false
    // when no ad is shown.
    static bool closeShownAd(Harness& harness, ui::Window& window);
};

}  // namespace qmtest
