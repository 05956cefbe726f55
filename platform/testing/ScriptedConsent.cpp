/*
 * Resets the shared consent information and points its answer store at consent.json inside this
 * object's temporary folder; destruction resets it again. The shown form is the topmost presented
 * controller when that is a ConsentFormScreen, and it is answered by tapping one of its two
 * buttons.
 */
#include "platform/testing/ScriptedConsent.h"

#include "platform/sdk/ScreenButton.h"
#include "platform/testing/ShownScreens.h"

namespace qmtest {

ScriptedConsent::ScriptedConsent() {
    auto& information = sdk::ConsentInformation::shared();
    information.resetForTesting();
    // folder_ is constructed before the constructor body runs, so storePath already names a file
    // in the existing temporary folder.
    information.setStorePathForTesting(storePath());
}

ScriptedConsent::~ScriptedConsent() { sdk::ConsentInformation::shared().resetForTesting(); }

std::string ScriptedConsent::storePath() const { return folder_.filePath("consent.json").toStdString(); }

}  // namespace qmtest

namespace qmtest {

std::shared_ptr<sdk::ConsentFormScreen> ScriptedConsent::shownForm(const ui::Window& window) {
    return topPresented<sdk::ConsentFormScreen>(window);
}

bool ScriptedConsent::answerShownForm(Harness& harness, ui::Window& window, sdk::ConsentAnswer answer) {
    const auto form = shownForm(window);
    if (!form) return false;
    // Any answer other than consent taps the do-not-consent button.
    const auto& button =
        answer == sdk::ConsentAnswer::consent ? form->consentButton() : form->doNotConsentButton();
    tapAndSettle(harness, window, *button);
    return true;
}

}  // namespace qmtest
