/*
 * Holds the process-wide consent state: the launch status from the script, an answer kept in a
 * lazily opened store file, and delayed updates that settle whether consent is required. The
 * record collects every update request and answer for tests. Each test call puts the state back
 * through beginLaunch.
 */
#include "platform/sdk/ConsentInformation.h"

#include "platform/ns/MainQueue.h"
#include "platform/ns/UserDefaults.h"

namespace sdk {
namespace {

// Key and spellings of the stored answer; storedAnswer accepts only these two texts.
const std::string answerKey = "consentAnswer";

const char* storedText(ConsentAnswer answer) {
    return answer == ConsentAnswer::consent ? "consent" : "doNotConsent";
}

}  // namespace

ConsentInformation& ConsentInformation::shared() {
    static ConsentInformation instance;
    return instance;
}

ConsentInformation::ConsentInformation() { beginLaunch(); }

ConsentInformation::~ConsentInformation() = default;

// Opens the store on first use, at the test path when one is set; beginLaunch drops it so the next
// use reads the file again.
ns::UserDefaults& ConsentInformation::store() const {
    if (!store_) {
        store_ =
            std::make_shared<ns::UserDefaults>(storePath_ ? storePath_ : ns::userConfigFile("consent.json"));
    }
    return *store_;
}

std::optional<ConsentAnswer> ConsentInformation::storedAnswer() const {
    const auto text = store().string(answerKey);
    if (text == storedText(ConsentAnswer::consent)) return ConsentAnswer::consent;
    if (text == storedText(ConsentAnswer::doNotConsent)) return ConsentAnswer::doNotConsent;
    // Any other stored text, or none, counts as no answer.
    return std::nullopt;
}

void ConsentInformation::storeAnswer(ConsentAnswer answer) {
    store().set(storedText(answer), answerKey);
    store().synchronize();
    record_.answers.push_back({ns::Clock::now(), answer});
    // The status becomes obtained at once, without waiting for an update.
    consentStatus_ = ConsentStatus::obtained;
}

void ConsentInformation::requestConsentInfoUpdate(UpdateCompletion completion) {
    const ns::TimeInterval now = ns::Clock::now();
    record_.updateRequests.push_back(now);
    // The answer is settled when the request is made, as a server would
    // settle it when the request reaches it.
    const std::optional<Error> error = script_.updateError;
    // Copied now so that script changes during the delay do not alter this update.
    const FormStatus status = script_.statusAfterUpdate;
    const std::optional<bool> required = script_.formRequired;
    ns::MainQueue::shared().asyncAfter(now + script_.updateDelay, [this, error, status, required, completion] {
        // On error both statuses stay as they were.
        if (!error) {
            formStatus_ = status;
            const bool answered = storedAnswer().has_value();
            // A set formRequired overrides the default. Example: form available and no answer
            // gives required; the same with an answer gives obtained; form unavailable and no
            // answer gives notRequired.
            if (required.value_or(status == FormStatus::available && !answered)) {
                consentStatus_ = ConsentStatus::required;
            } else {
                consentStatus_ = answered ? ConsentStatus::obtained : ConsentStatus::notRequired;
            }
        }
        if (completion) completion(error);
    });
}

void ConsentInformation::beginLaunch() {
    formStatus_ = script_.statusAtLaunch;
    consentStatus_ = ConsentStatus::unknown;
    store_.reset();
}

void ConsentInformation::relaunchForTesting() { beginLaunch(); }

void ConsentInformation::setStorePathForTesting(std::optional<std::string> path) {
    storePath_ = std::move(path);
    beginLaunch();
}

void ConsentInformation::resetForTesting() {
    script_ = ConsentScript{};
    record_ = ConsentRecord{};
    storePath_.reset();
    beginLaunch();
}

}  // namespace sdk
