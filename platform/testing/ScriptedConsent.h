#pragma once

#include <QTemporaryDir>
#include <string>

#include "platform/sdk/ConsentInformation.h"

namespace qmtest {

// The local consent SDK under a test's control while it lives: the default
// script, a fresh answer store of its own in a temporary folder, every call
// recorded; reset again at the end.
class ScriptedConsent {
public:
    ScriptedConsent();
    ~ScriptedConsent();
    ScriptedConsent(const ScriptedConsent&) = delete;
    ScriptedConsent& operator=(const ScriptedConsent&) = delete;

    sdk::ConsentScript& script() { return sdk::ConsentInformation::shared().script(); }
    const sdk::ConsentRecord& record() const { return sdk::ConsentInformation::shared().record(); }
    // A new launch over the same answer store; the script's launch status applies.
    void relaunch() { sdk::ConsentInformation::shared().relaunchForTesting(); }
    // The file that keeps the answer.
    std::string storePath() const;

private:
    QTemporaryDir folder_;
};

}  // namespace qmtest
