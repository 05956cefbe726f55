#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/sdk/ConsentForm.h"
#include "platform/sdk/ConsentInformation.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedConsent.h"

namespace {

using sdk::ConsentStatus;
using sdk::FormStatus;

class ConsentTest : public qmtest::HarnessTest {
protected:
    sdk::ConsentInformation& information = sdk::ConsentInformation::shared();
    qmtest::ScriptedConsent consent;

    // Requests an update and returns what its completion got, once run.
    std::optional<std::optional<sdk::Error>> update(double wait) {
        std::optional<std::optional<sdk::Error>> result;
        information.requestConsentInfoUpdate([&](std::optional<sdk::Error> error) { result = error; });
        EXPECT_FALSE(result.has_value()) << "never before the request returns";
        harness.advance(wait);
        return result;
    }
};

TEST_F(ConsentTest, AsAUserGetsItTheFormIsAvailableAndRequiredAfterAShortUpdate) {
    EXPECT_EQ(information.formStatus(), FormStatus::unknown);
    EXPECT_EQ(information.consentStatus(), ConsentStatus::unknown);
    const auto result = update(0.3);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(information.formStatus(), FormStatus::available);
    EXPECT_TRUE(information.isConsentRequired());
    EXPECT_EQ(consent.record().updateRequests, std::vector<double>{qmtest::Harness::startTime});
}

TEST_F(ConsentTest, TheUpdateFollowsTheScript) {
    struct Case {
        const char* name;
        FormStatus after;
        std::optional<bool> required;
        bool fails;
        FormStatus expectedStatus;
        ConsentStatus expectedConsent;
    };
    const Case cases[] = {
        {"fails", FormStatus::available, std::nullopt, true, FormStatus::unknown, ConsentStatus::unknown},
        {"unavailable", FormStatus::unavailable, std::nullopt, false, FormStatus::unavailable,
         ConsentStatus::notRequired},
        {"still unknown", FormStatus::unknown, std::nullopt, false, FormStatus::unknown, ConsentStatus::notRequired},
        {"available, not required", FormStatus::available, false, false, FormStatus::available,
         ConsentStatus::notRequired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        consent.relaunch();
        consent.script().updateDelay = 2.0;
        consent.script().statusAfterUpdate = c.after;
        consent.script().formRequired = c.required;
        if (c.fails) consent.script().updateError = sdk::Error{"offline"};
        EXPECT_FALSE(update(1.9).has_value());
        harness.advance(0.1);
        EXPECT_EQ(information.formStatus(), c.expectedStatus);
        EXPECT_EQ(information.consentStatus(), c.expectedConsent);
        consent.script() = {};
    }
}

TEST_F(ConsentTest, TheStatusAtLaunchIsScriptedAndEachLaunchStartsFromIt) {
    consent.script().statusAtLaunch = FormStatus::unavailable;
    consent.relaunch();
    EXPECT_EQ(information.formStatus(), FormStatus::unavailable);
    update(1.0);
    EXPECT_EQ(information.formStatus(), FormStatus::available);
    consent.relaunch();
    EXPECT_EQ(information.formStatus(), FormStatus::unavailable);
    EXPECT_EQ(information.consentStatus(), ConsentStatus::unknown);
}

TEST_F(ConsentTest, WithNoConsentRequiredTheFormCompletesAtOnce) {
    // Before any update nothing is known to be required.
    bool completed = false;
    sdk::ConsentForm::loadAndPresentIfRequired(nullptr, [&](std::optional<sdk::Error> error) {
        completed = true;
        EXPECT_FALSE(error.has_value());
    });
    EXPECT_TRUE(completed) << "before loadAndPresentIfRequired returns";
    EXPECT_EQ(consent.record().formRequests.size(), 1u);
    EXPECT_TRUE(consent.record().formsShown.empty());
}

TEST_F(ConsentTest, AFormThatFailsToLoadCompletesWithAnErrorAfterTheLoad) {
    update(1.0);
    ASSERT_TRUE(information.isConsentRequired());
    consent.script().formLoadError = sdk::Error{"no form"};
    std::optional<std::optional<sdk::Error>> result;
    sdk::ConsentForm::loadAndPresentIfRequired(nullptr, [&](std::optional<sdk::Error> error) { result = error; });
    harness.advance(0.19);
    EXPECT_FALSE(result.has_value());
    harness.advance(0.01);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->message, "no form");
    EXPECT_TRUE(information.isConsentRequired());
}

}  // namespace
