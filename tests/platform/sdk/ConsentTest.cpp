/*
 * Tests for sdk::ConsentInformation and sdk::ConsentForm run against qmtest::ScriptedConsent,
 * which scripts update and form-load outcomes and delays and records update requests, form
 * requests, forms shown and answers. Time moves only through harness.advance(), so each delay is
 * checked just before and at its end. consent.relaunch() starts a new launch from the scripted
 * launch status. ConsentFormTest adds a visible window whose root view controller presents the
 * form, and answering the shown form stores the answer in a file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <QFile>
#include <string>

#include "platform/sdk/ConsentForm.h"
#include "platform/sdk/ConsentFormScreen.h"
#include "platform/sdk/ConsentInformation.h"
#include "platform/sdk/ScreenButton.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedConsent.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

using sdk::ConsentStatus;
using sdk::FormStatus;

class ConsentTest : public qmtest::HarnessTest {
protected:
    sdk::ConsentInformation& information = sdk::ConsentInformation::shared();
    qmtest::ScriptedConsent consent;

    // Requests an update and returns what its completion got, once run.
    std::optional<std::optional<sdk::Error>> update(double wait) {
        // Shared with the completion, which may outlive this call.
        auto result = std::make_shared<std::optional<std::optional<sdk::Error>>>();
        information.requestConsentInfoUpdate([result](std::optional<sdk::Error> error) { *result = error; });
        // The completion must never run inside requestConsentInfoUpdate() itself.
        EXPECT_FALSE(result->has_value()) << "never before the request returns";
        // If the completion has not run within `wait`, the outer optional stays empty; an empty
        // inner optional means success.
        harness.advance(wait);
        return *result;
    }
};

TEST_F(ConsentTest, AsAUserGetsItTheFormIsAvailableAndRequiredAfterAShortUpdate) {
    EXPECT_EQ(information.formStatus(), FormStatus::unknown);
    EXPECT_EQ(information.consentStatus(), ConsentStatus::unknown);
    // The default scripted update finishes within 0.3 seconds.
    const auto result = update(0.3);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(information.formStatus(), FormStatus::available);
    EXPECT_TRUE(information.isConsentRequired());
    // One request, recorded at the harness start time.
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
    // A failing update leaves both statuses unknown even though statusAfterUpdate says available;
    // with formRequired unset, consent comes out as notRequired.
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
        // Each case starts from a new launch.
        consent.relaunch();
        consent.script().updateDelay = 2.0;
        consent.script().statusAfterUpdate = c.after;
        consent.script().formRequired = c.required;
        if (c.fails) consent.script().updateError = sdk::Error{"offline"};
        // 1.9 seconds falls just short of the 2.0-second delay; the extra 0.1 reaches it.
        EXPECT_FALSE(update(1.9).has_value());
        harness.advance(0.1);
        EXPECT_EQ(information.formStatus(), c.expectedStatus);
        EXPECT_EQ(information.consentStatus(), c.expectedConsent);
        // Clearing the script keeps updateError from the failing case out of later cases and
        // tests.
        consent.script() = {};
    }
}

TEST_F(ConsentTest, TheStatusAtLaunchIsScriptedAndEachLaunchStartsFromIt) {
    // relaunch() reads statusAtLaunch, so it has to be set first.
    consent.script().statusAtLaunch = FormStatus::unavailable;
    consent.relaunch();
    EXPECT_EQ(information.formStatus(), FormStatus::unavailable);
    update(1.0);
    EXPECT_EQ(information.formStatus(), FormStatus::available);
    // The status from the update is not kept: a new launch returns to the launch status, and
    // consent status to unknown.
    consent.relaunch();
    EXPECT_EQ(information.formStatus(), FormStatus::unavailable);
    EXPECT_EQ(information.consentStatus(), ConsentStatus::unknown);
}

TEST_F(ConsentTest, WithNoConsentRequiredTheFormCompletesAtOnce) {
    // Before any update nothing is known to be required.
    bool completed = false;
    // No view controller is needed, since no form will be shown.
    sdk::ConsentForm::loadAndPresentIfRequired(nullptr, [&](std::optional<sdk::Error> error) {
        completed = true;
        EXPECT_FALSE(error.has_value());
    });
    EXPECT_TRUE(completed) << "before loadAndPresentIfRequired returns";
    // The form request is still recorded though nothing is shown.
    EXPECT_EQ(consent.record().formRequests.size(), 1u);
    EXPECT_TRUE(consent.record().formsShown.empty());
}

TEST_F(ConsentTest, AFormThatFailsToLoadCompletesWithAnErrorAfterTheLoad) {
    update(1.0);
    ASSERT_TRUE(information.isConsentRequired());
    consent.script().formLoadError = sdk::Error{"no form"};
    std::optional<std::optional<sdk::Error>> result;
    sdk::ConsentForm::loadAndPresentIfRequired(nullptr, [&](std::optional<sdk::Error> error) { result = error; });
    // 0.19 and then 0.01 seconds: the load fails at 0.2 seconds, not before.
    harness.advance(0.19);
    EXPECT_FALSE(result.has_value());
    harness.advance(0.01);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->message, "no form");
    // A failed load leaves consent required.
    EXPECT_TRUE(information.isConsentRequired());
}

// A shown window to present the form over.
class ConsentFormTest : public ConsentTest {
protected:
    void SetUp() override {
        // The window is shown and the main queue run, so the window is on screen before a test
        // presents anything.
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        harness.runUntilIdle();
    }
    // Asks for the form; the answer lands in `result` once the form completes.
    void askForForm() {
        sdk::ConsentForm::loadAndPresentIfRequired(root, [this](std::optional<sdk::Error> error) {
            // Each completion adds either "no error" or the error's message.
            results.push_back(error ? error->message : "no error");
        });
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::vector<std::string> results;
};

TEST_F(ConsentFormTest, TheFormShowsUntilAnsweredStoresTheAnswerAndIsNotRequiredAtTheNextLaunch) {
    for (const auto answer : {sdk::ConsentAnswer::consent, sdk::ConsentAnswer::doNotConsent}) {
        SCOPED_TRACE(answer == sdk::ConsentAnswer::consent ? "consent" : "do not consent");
        // Removing the store file first keeps the previous answer from carrying over into this
        // pass.
        QFile::remove(QString::fromStdString(consent.storePath()));
        consent.relaunch();
        update(1.0);
        ASSERT_TRUE(information.isConsentRequired());
        askForForm();
        // Advance exactly the scripted load delay, then let the presentation transition end.
        harness.advance(consent.script().formLoadDelay);
        qmtest::finishTransitions(harness, *window);
        const auto form = qmtest::ScriptedConsent::shownForm(*window);
        ASSERT_NE(form, nullptr);
        // The form fills the whole window.
        EXPECT_EQ(form->view()->convertTo(form->view()->bounds(), nullptr), window->bounds());
        EXPECT_EQ(form->titleLabel()->text(), "Your privacy");
        EXPECT_EQ(form->consentButton()->title(), "Consent");
        EXPECT_EQ(form->doNotConsentButton()->title(), "Do not consent");
        // One snapshot is enough, since both answers see the same screen.
        if (answer == sdk::ConsentAnswer::consent) qmtest::writeSnapshot(window->snapshot(), "consent-form");
        EXPECT_TRUE(results.empty()) << "the completion waits for an answer";

        ASSERT_TRUE(qmtest::ScriptedConsent::answerShownForm(harness, *window, answer));
        // Answering dismisses the form and only then runs the completion.
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(results, std::vector<std::string>{"no error"});
        EXPECT_EQ(information.storedAnswer(), answer);
        EXPECT_EQ(information.consentStatus(), ConsentStatus::obtained);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(consent.storePath())));

        // A later launch: the stored answer means no form.
        consent.relaunch();
        update(1.0);
        EXPECT_EQ(information.consentStatus(), ConsentStatus::obtained);
        askForForm();
        // The second result arrives without any time passing.
        EXPECT_EQ(results.size(), 2u) << "at once";
        EXPECT_EQ(qmtest::ScriptedConsent::shownForm(*window), nullptr);
        results.clear();
    }
    // One form per answer; the later launches showed none.
    EXPECT_EQ(consent.record().formsShown.size(), 2u);
    EXPECT_EQ(consent.record().answers.size(), 2u);
}

TEST_F(ConsentFormTest, AFormThatCannotBePresentedCompletesWithAnError) {
    update(1.0);
    // The root already presents a screen when the form has loaded.
    ASSERT_TRUE(root->present(std::make_shared<ui::ViewController>(), false));
    askForForm();
    qmtest::finishTransitions(harness, *window);
    // Past the load delay, the completion has run with an error.
    harness.advance(1.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0], "no error");
    EXPECT_EQ(qmtest::ScriptedConsent::shownForm(*window), nullptr);
    EXPECT_TRUE(consent.record().formsShown.empty());
    EXPECT_FALSE(information.storedAnswer().has_value());
}

}  // namespace
