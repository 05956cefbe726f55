#pragma once

#include "platform/sdk/AdsScript.h"
#include "platform/sdk/MobileAds.h"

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
};

}  // namespace qmtest
