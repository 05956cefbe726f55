#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/ConsentScript.h"

namespace ns {
class UserDefaults;
}

namespace sdk {

// The consent SDK's shared consent information: what is known of the user's
// consent, brought up to date on request. The SDK is local: it asks no
// server, and keeps the user's answer in a store of its own,
// "consent.json" in the program's config folder (not the program's
// preferences), so that a later launch needs no form. Results come on the
// main queue, later than the call that asked for them.
class ConsentInformation {
public:
    using UpdateCompletion = std::function<void(std::optional<Error>)>;

    static ConsentInformation& shared();
    ConsentInformation(const ConsentInformation&) = delete;
    ConsentInformation& operator=(const ConsentInformation&) = delete;
    ~ConsentInformation();

    // Unknown at launch until an update has answered.
    FormStatus formStatus() const { return formStatus_; }
    ConsentStatus consentStatus() const { return consentStatus_; }
    bool isConsentRequired() const { return consentStatus_ == ConsentStatus::required; }

    // Brings the information up to date; `completion` gets no error once it
    // is. Consent is then required when a form is available and no answer is
    // stored.
    void requestConsentInfoUpdate(UpdateCompletion completion);

    // The answer stored by an earlier form, if any.
    std::optional<ConsentAnswer> storedAnswer() const;

    // ---- Test API ----
    ConsentScript& script() { return script_; }
    const ConsentRecord& record() const { return record_; }
    // A new launch over the same store: the status the script gives at
    // launch, consent unknown, the store read again from its file.
    void relaunchForTesting();
    // Keeps the answer in the file at `path` from now on (absent: the
    // default file), and relaunches.
    void setStorePathForTesting(std::optional<std::string> path);
    // Back to what a user gets: the default script and store, nothing
    // recorded, a new launch.
    void resetForTesting();
    // ---- end of test API ----

private:
    friend class ConsentForm;
    friend class ConsentFormScreen;
    ConsentInformation();

    // What every launch starts from: the script's launch status, consent
    // unknown, the store to be read from its file.
    void beginLaunch();
    ns::UserDefaults& store() const;
    void storeAnswer(ConsentAnswer answer);

    ConsentScript script_;
    ConsentRecord record_;
    FormStatus formStatus_ = FormStatus::unknown;
    ConsentStatus consentStatus_ = ConsentStatus::unknown;
    std::optional<std::string> storePath_;
    mutable std::shared_ptr<ns::UserDefaults> store_;
};

}  // namespace sdk
