/*
 * Exercises the ad SDK against a scripted ads object whose script sets start and load delays, load
 * errors and failed presentations, and whose record captures each start, load and presentation. A
 * load's completion is caught in a shared Outcome that the tests read after moving the harness
 * clock forward, so every asynchronous step is driven by advance() or runUntilIdle(). The
 * presenting tests show a window whose root controller writes its appearance calls into the same
 * log as the delegate, so their relative order can be checked. The checks cover ad unit identifier
 * rules, start timing, load outcomes per format, a weakly held delegate, and the full-screen
 * screen's life from presentation to close.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/sdk/AdScreen.h"
#include "platform/sdk/FullScreenAd.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/ScreenButton.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

using sdk::AdFormat;

// Tests read and write `ads` through script() before the calls it governs and check record() after
// them.
class MobileAdsTest : public qmtest::HarnessTest {
protected:
    qmtest::ScriptedAds ads;
};

// What a load's completion brought.
struct Outcome {
    // Set by the completion whether it brought an ad or an error, so a pending load and a failed
    // load can be told apart.
    bool done = false;
    std::shared_ptr<sdk::FullScreenPresentingAd> ad;
    std::optional<sdk::Error> error;
};

// The Outcome is shared with the completion so it outlives this call and is filled only when the
// harness later runs the completion; the typed ad is stored under its base pointer.
template <class Ad>
std::shared_ptr<Outcome> load(const std::string& unit) {
    auto outcome = std::make_shared<Outcome>();
    Ad::load(unit, sdk::Request{}, [outcome](std::shared_ptr<Ad> ad, std::optional<sdk::Error> error) {
        outcome->done = true;
        outcome->ad = std::move(ad);
        outcome->error = std::move(error);
    });
    return outcome;
}

// Picks the typed load for the format; the trailing nullptr is only reached for a value outside
// the three enumerators.
std::shared_ptr<Outcome> load(AdFormat format, const std::string& unit) {
    switch (format) {
        case AdFormat::appOpen: return load<sdk::AppOpenAd>(unit);
        case AdFormat::interstitial: return load<sdk::InterstitialAd>(unit);
        case AdFormat::rewarded: return load<sdk::RewardedAd>(unit);
    }
    return nullptr;
}

// One log for the delegate's calls and the appearance calls of the
// controller beneath, so their order shows.
using Log = std::vector<std::string>;

// Keeps the address of each ad it hears about, in call order, so a test can compare against
// ad.get() and count repeats; with no log given it writes to one of its own.
struct RecordingDelegate : sdk::FullScreenContentDelegate {
    explicit RecordingDelegate(std::shared_ptr<Log> log = std::make_shared<Log>()) : log(std::move(log)) {}
    void adDidDismissFullScreenContent(sdk::FullScreenPresentingAd& ad) override {
        dismissed.push_back(&ad);
        log->push_back("dismissed");
    }
    void adDidFailToPresentFullScreenContent(sdk::FullScreenPresentingAd& ad, const sdk::Error&) override {
        failed.push_back(&ad);
        log->push_back("failed");
    }
    std::shared_ptr<Log> log;
    std::vector<sdk::FullScreenPresentingAd*> dismissed;
    std::vector<sdk::FullScreenPresentingAd*> failed;
};

// Shares the delegate's log, so "dismissed" can be seen to come after "root did-appear".
struct AppearanceLoggingController : ui::ViewController {
    explicit AppearanceLoggingController(std::shared_ptr<Log> log) : log(std::move(log)) {}
    void viewDidAppear(bool) override { log->push_back("root did-appear"); }
    void viewDidDisappear(bool) override { log->push_back("root did-disappear"); }
    std::shared_ptr<Log> log;
};

// A shown window whose root logs its appearance, for ads to be presented over.
class PresentingAdsTest : public MobileAdsTest {
protected:
    // Running until idle lets the root's first appearance finish, and clearing the log then drops
    // it, so a test sees only what presenting causes.
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        harness.runUntilIdle();
        log->clear();
    }
    // Advancing by exactly the format's scripted loadDelay is what makes the completion run before
    // the ad is read; the fixture delegate is attached before the ad is handed back.
    std::shared_ptr<sdk::FullScreenPresentingAd> loaded(AdFormat format, const std::string& unit) {
        const auto outcome = load(format, unit);
        harness.advance(ads.script(format).loadDelay);
        EXPECT_NE(outcome->ad, nullptr);
        outcome->ad->setFullScreenContentDelegate(delegate);
        return outcome->ad;
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(log);
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<AppearanceLoggingController> root = std::make_shared<AppearanceLoggingController>(log);
};

TEST(AdUnitTest, IdentifiersHaveThePrefixAnAccountASlashAndAUnit) {
    // A well-formed identifier is the 11-character prefix, 16 account digits, a slash and 10 unit
    // digits: 11 + 16 + 1 + 10 = 38. The second case is also 38 long, so length alone does not
    // pass it; the slash must sit at its place.
    const std::pair<const char*, bool> cases[] = {
        {"sdk-ad-pub-1111111111111111/2000000002", true},
        {"sdk-ad-pub-111111111111111/20000000002", false},   // the slash out of place
        {"sdk-ad-pub-1111111111111111/200000000", false},    // 37 characters
        {"sdk-ad-pub-1111111111111111/20000000021", false},  // 39 characters
        {"sdk-ad-pub-111111111111111a/2000000002", false},
        {"sdk-ad-pub-1111111111111111-2000000002", false},
        {"xyz-ad-pub-1111111111111111/2000000002", false},
        {"", false},
    };
    for (const auto& [identifier, wellFormed] : cases) {
        EXPECT_EQ(sdk::isWellFormedAdUnitID(identifier), wellFormed) << identifier;
    }
    EXPECT_EQ(sdk::adUnitPrefix.size(), 11u);
    // Each format's test unit passes the same check as any other unit and is reported as a test
    // unit; the well-formed non-test unit at the end is not.
    for (AdFormat format : {AdFormat::appOpen, AdFormat::interstitial, AdFormat::rewarded}) {
        const std::string_view unit = sdk::testAdUnitID(format);
        EXPECT_EQ(unit.size(), 38u);
        EXPECT_TRUE(sdk::isWellFormedAdUnitID(unit)) << unit;
        EXPECT_TRUE(sdk::isTestAdUnitID(unit));
    }
    EXPECT_NE(sdk::testAdUnitID(AdFormat::appOpen), sdk::testAdUnitID(AdFormat::rewarded));
    EXPECT_FALSE(sdk::isTestAdUnitID("sdk-ad-pub-1111111111111111/2000000002"));
}

// With startDelay 1.5, the call at t0 completes at t0 + 1.5 and the call made 1.0 later completes
// at t0 + 2.5: each call gets its own completion, timed from when it was made.
TEST_F(MobileAdsTest, StartCompletesLaterOnTheMainQueueEachTimeItIsCalled) {
    auto& mobileAds = sdk::MobileAds::shared();
    mobileAds.requestConfiguration().setTestDeviceIdentifiers({"0123456789ABCDEF0123456789ABCDEF"});
    ads.script().startDelay = 1.5;

    std::vector<double> completed;
    mobileAds.start([&](const sdk::InitializationStatus&) { completed.push_back(harness.now()); });
    // The completion never runs inside start(); it waits for the harness to advance.
    EXPECT_TRUE(completed.empty()) << "never before start() returns";
    harness.advance(1.0);
    mobileAds.start([&](const sdk::InitializationStatus&) { completed.push_back(harness.now()); });
    harness.advance(5.0);

    const double t0 = qmtest::Harness::startTime;
    EXPECT_EQ(completed, (std::vector<double>{t0 + 1.5, t0 + 2.5}));
    ASSERT_EQ(ads.record().starts.size(), 2u);
    EXPECT_EQ(ads.record().starts[0].time, t0);
    EXPECT_EQ(ads.record().starts[1].testDeviceIdentifiers,
              std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
    // The identifiers were set once, so the record holds one test device list even though start
    // ran twice.
    EXPECT_EQ(ads.record().testDeviceLists.size(), 1u);
}

// The default delay is 0.5 s: at 0.49 the load is still pending, and at 0.5 it has completed. The
// typeid checks prove the ad is exactly the format's own class and no other.
TEST_F(MobileAdsTest, EachFormatLoadsAnAdOfItsOwnTypeAfterTheDelay) {
    const std::string unit = "sdk-ad-pub-1111111111111111/2000000002";
    for (AdFormat format : {AdFormat::appOpen, AdFormat::interstitial, AdFormat::rewarded}) {
        SCOPED_TRACE(std::string(sdk::displayName(format)));
        const auto outcome = load(format, unit);
        harness.advance(0.49);
        EXPECT_FALSE(outcome->done) << "a short delay, as a user gets it";
        harness.advance(0.01);
        ASSERT_TRUE(outcome->done);
        ASSERT_NE(outcome->ad, nullptr);
        EXPECT_FALSE(outcome->error.has_value());
        EXPECT_EQ(outcome->ad->format(), format);
        const sdk::FullScreenPresentingAd& ad = *outcome->ad;
        EXPECT_EQ(typeid(ad) == typeid(sdk::AppOpenAd), format == AdFormat::appOpen);
        EXPECT_EQ(typeid(ad) == typeid(sdk::InterstitialAd), format == AdFormat::interstitial);
        EXPECT_EQ(typeid(ad) == typeid(sdk::RewardedAd), format == AdFormat::rewarded);
        EXPECT_EQ(outcome->ad->adUnitID(), unit);
        EXPECT_EQ(ads.record().loadedUnits(format), std::vector<std::string>{unit});
    }
}

// The interstitial takes 3.0 s, and the rewarded and app open loads take the default 0.5 s. The
// malformed unit fails only when its format's delay ends, not at once.
TEST_F(MobileAdsTest, ALoadFailsForAMalformedUnitOrAScriptedErrorAndFollowsItsFormatsDelay) {
    ads.script(AdFormat::interstitial).loadDelay = 3.0;
    ads.script(AdFormat::rewarded).loadError = sdk::Error{"No fill"};

    const auto malformed = load(AdFormat::interstitial, "sdk-ad-pub-1/2");
    const auto noFill = load(AdFormat::rewarded, std::string(sdk::testAdUnitID(AdFormat::rewarded)));
    const auto served = load(AdFormat::appOpen, std::string(sdk::testAdUnitID(AdFormat::appOpen)));
    // The script is read when a load is asked for: a later change is for later loads.
    ads.script(AdFormat::rewarded).loadError.reset();

    // At 0.5 s the two default-delay loads are done, and the rewarded one still carries the
    // scripted error that was reset after it was asked for; the malformed interstitial needs 2.5 s
    // more.
    harness.advance(0.5);
    EXPECT_TRUE(served->done && served->ad);
    ASSERT_TRUE(noFill->done);
    EXPECT_EQ(noFill->ad, nullptr);
    EXPECT_EQ(noFill->error->message, "No fill");
    EXPECT_FALSE(malformed->done);
    harness.advance(2.5);
    ASSERT_TRUE(malformed->done);
    EXPECT_EQ(malformed->ad, nullptr);
    EXPECT_TRUE(malformed->error.has_value());
    EXPECT_EQ(ads.record().loads.size(), 3u);
}

// With presentationFails scripted, present() reports failure to the delegate only in a later turn,
// and the attempt is still recorded as a presentation.
TEST_F(MobileAdsTest, TheDelegateIsHeldWeaklyAndHearsOfAFailedPresentationInALaterTurn) {
    ads.script(AdFormat::interstitial).presentationFails = true;
    const auto outcome = load(AdFormat::interstitial, std::string(sdk::testAdUnitID(AdFormat::interstitial)));
    harness.advance(0.5);
    auto ad = outcome->ad;
    ASSERT_NE(ad, nullptr);

    auto delegate = std::make_shared<RecordingDelegate>();
    ad->setFullScreenContentDelegate(delegate);
    ad->present(nullptr);
    EXPECT_TRUE(delegate->failed.empty()) << "not before present() returns";
    harness.runUntilIdle();
    EXPECT_EQ(delegate->failed, std::vector<sdk::FullScreenPresentingAd*>{ad.get()});
    ASSERT_EQ(ads.record().presentations.size(), 1u);
    EXPECT_EQ(ads.record().presentations[0].adUnitID, ad->adUnitID());

    // Dropping the only strong reference expires the delegate, and the ad then reports no
    // delegate, so the second failed presentation has no one to tell.
    std::weak_ptr<RecordingDelegate> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ad->fullScreenContentDelegate(), nullptr);
    ad->present(nullptr);
    harness.runUntilIdle();  // nobody to tell, and nothing breaks
}

// The screen holds the ad while it shows, so the test's reference can be dropped.
// finishTransitions ends the presentation animation before the screen is looked up in the window.
TEST_F(PresentingAdsTest, AnAdShowsFullScreenUntilClosedThenTellsItsDelegateAfterTheScreenBeneathReappears) {
    const std::string unit(sdk::testAdUnitID(AdFormat::interstitial));
    auto ad = loaded(AdFormat::interstitial, unit);
    std::weak_ptr<sdk::FullScreenPresentingAd> weakAd = ad;
    ad->present(root);
    ad.reset();  // the screen keeps it while it shows it
    qmtest::finishTransitions(harness, *window);

    auto screen = qmtest::ScriptedAds::shownAd(*window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(root->presentedViewController(), screen);
    // Converting the screen's bounds into window coordinates (nullptr) and comparing with the
    // window's bounds shows that it covers the whole window.
    EXPECT_EQ(screen->view()->convertTo(screen->view()->bounds(), nullptr), window->bounds());
    EXPECT_EQ(screen->titleLabel()->text(), "Interstitial ad");
    ASSERT_NE(screen->testAdLabel(), nullptr);
    EXPECT_EQ(screen->testAdLabel()->text(), "Test ad");
    EXPECT_EQ(screen->closeButton()->title(), "Close");
    EXPECT_EQ(*log, Log{"root did-disappear"});
    ASSERT_EQ(ads.record().presentations.size(), 1u);
    EXPECT_EQ(ads.record().presentations[0].adUnitID, unit);
    qmtest::writeSnapshot(window->snapshot(), "ad-interstitial-test");
    std::weak_ptr<sdk::AdScreen> weakScreen = screen;
    screen.reset();

    // Closing brings the root back before the delegate hears "dismissed"; the final runUntilIdle
    // lets any last turn run before both weak pointers must have expired.
    ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(*log, (Log{"root did-disappear", "root did-appear", "dismissed"}));
    harness.runUntilIdle();
    EXPECT_TRUE(weakScreen.expired() && weakAd.expired()) << "nothing keeps a closed ad";
}

// The unit ending in 1 is well formed but is not a test unit, so no screen shows the test label.
// The same fixture delegate is set on all three ads, so it counts three dismissals.
TEST_F(PresentingAdsTest, EachFormatNamesItselfAndOnlyTestUnitsSayTestAd) {
    const std::pair<AdFormat, const char*> formats[] = {
        {AdFormat::appOpen, "App open ad"}, {AdFormat::interstitial, "Interstitial ad"}, {AdFormat::rewarded, "Rewarded ad"}};
    for (const auto& [format, title] : formats) {
        SCOPED_TRACE(title);
        loaded(format, "sdk-ad-pub-1111111111111111/2000000001")->present(root);
        qmtest::finishTransitions(harness, *window);
        const auto screen = qmtest::ScriptedAds::shownAd(*window);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->titleLabel()->text(), title);
        EXPECT_EQ(screen->testAdLabel(), nullptr);
        qmtest::ScriptedAds::closeShownAd(harness, *window);
    }
    EXPECT_EQ(delegate->dismissed.size(), 3u);
}

// Presenting over a controller in no window fails in a later turn, not during present().
TEST_F(PresentingAdsTest, APresentationThatCannotHappenFailsInALaterTurn) {
    // Over a controller in no window.
    auto ad = loaded(AdFormat::interstitial, std::string(sdk::testAdUnitID(AdFormat::interstitial)));
    ad->present(std::make_shared<ui::ViewController>());
    EXPECT_TRUE(delegate->failed.empty());
    harness.runUntilIdle();
    EXPECT_EQ(delegate->failed.size(), 1u);

    // Over a context that already presents something: the first ad.
    auto first = loaded(AdFormat::rewarded, std::string(sdk::testAdUnitID(AdFormat::rewarded)));
    // While the first ad covers root, a second present over root fails in a later turn, and the
    // delegate now holds the same ad twice. All three attempts are recorded as presentations, the
    // failed ones included.
    first->present(root);
    qmtest::finishTransitions(harness, *window);
    ad->present(root);
    EXPECT_EQ(delegate->failed.size(), 1u);
    harness.runUntilIdle();
    EXPECT_EQ(delegate->failed, (std::vector<sdk::FullScreenPresentingAd*>{ad.get(), ad.get()}));
    EXPECT_EQ(qmtest::ScriptedAds::shownAd(*window)->ad(), first) << "the first ad stays on screen";
    EXPECT_EQ(ads.record().presentations.size(), 3u);
}

}  // namespace
