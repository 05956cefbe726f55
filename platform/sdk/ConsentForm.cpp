/*
 * Loads and presents the consent form. It checks the shared consent information and settles the
 * load outcome at once. After the script's form load delay it builds a ConsentFormScreen over the
 * controller, and it records each request and each form shown.
 */
#include "platform/sdk/ConsentForm.h"

#include "platform/ns/MainQueue.h"
#include "platform/sdk/ConsentFormScreen.h"
#include "platform/sdk/ConsentInformation.h"

namespace sdk {

void ConsentForm::loadAndPresentIfRequired(const std::shared_ptr<ui::ViewController>& controller,
                                           Completion completion) {
    auto& information = ConsentInformation::shared();
    const ns::TimeInterval now = ns::Clock::now();
    // Every call is recorded, including ones that need no form.
    information.record_.formRequests.push_back(now);
    if (!information.isConsentRequired()) {
        if (completion) completion(std::nullopt);
        return;
    }
    // The outcome is fixed at call time: without an available form status the load fails whatever
    // the script says; otherwise the script's form load error, if set, applies.
    const std::optional<Error> loadError = information.formStatus() == FormStatus::available
                                               ? information.script_.formLoadError
                                               : Error{"No consent form is available"};
    // Held weakly so the delay does not keep the controller alive; a controller gone by then gets
    // an error instead.
    std::weak_ptr<ui::ViewController> weakController = controller;
    ns::MainQueue::shared().asyncAfter(
        now + information.script_.formLoadDelay, [weakController, loadError, completion = std::move(completion)] {
            if (loadError) {
                if (completion) completion(loadError);
                return;
            }
            const auto controller = weakController.lock();
            if (!controller) {
                if (completion) completion(Error{"The consent form has no controller to be presented from"});
                return;
            }
            auto& information = ConsentInformation::shared();
            const auto form = std::make_shared<ConsentFormScreen>(completion);
            // Only a form actually put on screen is recorded; the screen holds the completion and
            // runs it after an answer.
            if (form->presentOver(controller)) {
                information.record_.formsShown.push_back(ns::Clock::now());
            } else if (completion) {
                completion(Error{"The consent form could not be presented: the controller is in no window or "
                                 "already presents a screen"});
            }
        });
}

}  // namespace sdk
