#pragma once

#include <optional>
#include <vector>

#include "platform/ns/Clock.h"
#include "platform/sdk/Error.h"

namespace sdk {

// Whether a consent form can be loaded for this user.
enum class FormStatus { unknown, available, unavailable };
// Where the user stands: not known before an update, then asked for, not
// needed, or given (an answer is stored).
enum class ConsentStatus { unknown, required, notRequired, obtained };
// The two answers of the form.
enum class ConsentAnswer { consent, doNotConsent };

// How the local consent SDK answers. The defaults are what a user gets: the
// form status unknown at launch, a short update after which the form is
// available, and the form required until an answer is stored.
struct ConsentScript {
    FormStatus statusAtLaunch = FormStatus::unknown;
    ns::TimeInterval updateDelay = 0.3;
    // Set: updates fail with it and change nothing.
    std::optional<Error> updateError;
    FormStatus statusAfterUpdate = FormStatus::available;
    // Whether the form is required after an update; by default exactly
    // when no answer is stored.
    std::optional<bool> formRequired;
    ns::TimeInterval formLoadDelay = 0.2;
    // Set: loading the form fails with it.
    std::optional<Error> formLoadError;
};

// Every call made to the local consent SDK, in order, with the clock time.
struct ConsentRecord {
    struct Answer {
        ns::TimeInterval time;
        ConsentAnswer answer;
    };
    // requestConsentInfoUpdate calls.
    std::vector<ns::TimeInterval> updateRequests;
    // loadAndPresentIfRequired calls.
    std::vector<ns::TimeInterval> formRequests;
    // Forms put on screen.
    std::vector<ns::TimeInterval> formsShown;
    std::vector<Answer> answers;
};

}  // namespace sdk
