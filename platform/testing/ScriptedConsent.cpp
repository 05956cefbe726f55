#include "platform/testing/ScriptedConsent.h"

namespace qmtest {

ScriptedConsent::ScriptedConsent() {
    auto& information = sdk::ConsentInformation::shared();
    information.resetForTesting();
    information.setStorePathForTesting(storePath());
}

ScriptedConsent::~ScriptedConsent() { sdk::ConsentInformation::shared().resetForTesting(); }

std::string ScriptedConsent::storePath() const { return folder_.filePath("consent.json").toStdString(); }

}  // namespace qmtest
