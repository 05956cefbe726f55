#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/sdk/ConsentFormScreen.h"
#include "platform/sdk/ConsentInformation.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Window.h"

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

    // The consent form `window` shows on top, if any.
    static std::shared_ptr<sdk::ConsentFormScreen> shownForm(const ui::Window& window);
    // Taps one answer of the shown form and lets its dismissal end; false
    // when no form is shown.
    static bool answerShownForm(Harness& harness, ui::Window& window, sdk::ConsentAnswer answer);

private:
    QTemporaryDir folder_;
};

}  // namespace qmtest
