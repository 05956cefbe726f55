#include "platform/testing/ScriptedAds.h"

namespace qmtest {

ScriptedAds::ScriptedAds() { sdk::MobileAds::shared().resetForTesting(); }

ScriptedAds::~ScriptedAds() { sdk::MobileAds::shared().resetForTesting(); }

}  // namespace qmtest
