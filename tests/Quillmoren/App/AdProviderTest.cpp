/*
 * Tests the ad provider against a scripted ad SDK and a harness clock, with no real network or
 * window system. Each test gets fresh user defaults in a temporary folder, an AppConfig over them
 * and a provider over that config. ScriptedAds records every load and presentation, and
 * harness.advance moves time so that pending loads finish. The first fixture calls the provider
 * and its SDK callbacks directly to cover loading, sandbox test units, pacing, failures and
 * dismissals. The second puts a container with a child screen in a shown window, so an ad is
 * really presented and closed, and it logs the order of appearances and completions.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillmoren/Services/AdIdentifiers.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/AppConfig.h"
#include "Quillmoren/Services/AppRemoteConfig.h"
#include "platform/ns/Bundle.h"
#include "platform/ns/UserDefaults.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/LocalRemoteConfig.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using quillmoren::AdIdentifiers;
using quillmoren::AdProvider;
using quillmoren::AppConfig;
using sdk::AdFormat;

// Advancing the harness by this much lets every load started before it finish, so tests look at
// loading flags before advancing and at the ad slots after.
constexpr double loadDelay = 0.5;  // the SDK's, as a user gets it

// Every value a completion got, in order.
struct Answers {
    // Lets a test compare against {false} or {true} and so prove that a completion ran exactly
    // once, with which value.
    std::vector<bool> values;
    // The handler captures this, so the Answers must outlive every call of it; each test keeps it
    // on its stack for the whole check.
    AdProvider::DismissHandler handler() {
        return [this](bool shown) { values.push_back(shown); };
    }
};

class AdProviderTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        sdk::AppServices::configure();
        // The preferences live in the per-test temporary folder, so each test starts with no
        // pacing time stored.
        defaults = std::make_shared<ns::UserDefaults>(folder.path().toStdString() + "/preferences.json");
        config = std::make_shared<AppConfig>(defaults);
        provider = std::make_shared<AdProvider>(config);
    }
    // The sandbox test sets the receipt path on the shared main bundle, which outlives the
    // fixture; resetting it keeps later tests on the production units.
    void TearDown() override { ns::Bundle::main().setAppStoreReceiptPath(std::nullopt); }

    // Everything loaded and ready.
    void loadAllAndWait() {
        provider->loadAll();
        harness.advance(loadDelay);
    }
    // Counts only the loads of one format, so a test can check that a request for one format
    // starts no load of another.
    std::size_t loads(AdFormat format) const { return ads.record().loadedUnits(format).size(); }
    // The pacing time is the date kept under lastAdExecutionKey; nullopt means no ad has been
    // recorded as run.
    std::optional<ns::Date> pacingTime() const { return defaults->date(AppConfig::lastAdExecutionKey); }

    QTemporaryDir folder;
    qmtest::ScriptedAds ads;
    std::shared_ptr<ns::UserDefaults> defaults;
    std::shared_ptr<AppConfig> config;
    std::shared_ptr<AdProvider> provider;
};

TEST_F(AdProviderTest, LoadAllLoadsEachFormatOnceAndKeepsItReady) {
    EXPECT_TRUE(ads.record().loads.empty()) << "making the provider loads nothing";
    provider->loadAll();
    // One loadAll starts exactly one load per format, in the order app open, interstitial,
    // rewarded.
    ASSERT_EQ(ads.record().loads.size(), 3u);
    EXPECT_EQ(ads.record().loads[0].format, AdFormat::appOpen);
    EXPECT_EQ(ads.record().loads[1].format, AdFormat::interstitial);
    EXPECT_EQ(ads.record().loads[2].format, AdFormat::rewarded);
    EXPECT_TRUE(provider->isLoadingAppOpenAd && provider->isLoadingInterstitialAd && provider->isLoadingRewardedAd);

    provider->loadAll();  // a second start of the SDK while the loads run
    EXPECT_EQ(ads.record().loads.size(), 3u);
    harness.advance(loadDelay);
    ASSERT_TRUE(provider->appOpenAd && provider->interstitialAd && provider->rewardedAd);
    EXPECT_FALSE(provider->isLoadingAppOpenAd || provider->isLoadingInterstitialAd || provider->isLoadingRewardedAd);
    // The provider must be the delegate of each ready ad, or dismissals and presentation failures
    // would never reach it.
    for (const sdk::FullScreenPresentingAd* ad :
         {static_cast<sdk::FullScreenPresentingAd*>(provider->appOpenAd.get()),
          static_cast<sdk::FullScreenPresentingAd*>(provider->interstitialAd.get()),
          static_cast<sdk::FullScreenPresentingAd*>(provider->rewardedAd.get())}) {
        EXPECT_EQ(ad->fullScreenContentDelegate(), provider);
    }

    provider->loadAll();  // and once they are ready
    provider->loadInterstitial();
    // Ten minutes with no new load shows that ready ads are neither reloaded nor replaced on a
    // timer.
    harness.advance(600);
    EXPECT_EQ(ads.record().loads.size(), 3u);
    EXPECT_TRUE(provider->appOpenAd && provider->rewardedAd) << "nothing presents them: they stay ready";
}

// Only a path whose last component is exactly "sandboxReceipt" counts: a ".old" suffix or a folder
// of that name does not, and no receipt at all means production.
TEST_F(AdProviderTest, EachLoadChoosesTheTestUnitsExactlyWhenTheReceiptIsASandboxOne) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {std::nullopt, false},
        {"/var/app/StoreKit/sandboxReceipt", true},
        {"/var/app/StoreKit/receipt", false},
        {"/var/app/StoreKit/sandboxReceipt.old", false},
        {"/var/app/sandboxReceipt/receipt", false},
        {"sandboxReceipt", true},
    };
    for (const auto& [receipt, sandbox] : cases) {
        SCOPED_TRACE(receipt.value_or("no receipt"));
        ns::Bundle::main().setAppStoreReceiptPath(receipt);
        EXPECT_EQ(config->isSandboxReceipt(), sandbox);
        // A fresh provider for each case, since the previous one already holds ready ads and
        // loadAll would start no loads.
        provider = std::make_shared<AdProvider>(config);
        // Loads pile up across cases, so the three new ones are found from this index.
        const std::size_t before = ads.record().loads.size();
        provider->loadAll();
        const auto& loads = ads.record().loads;
        ASSERT_EQ(loads.size(), before + 3);
        EXPECT_EQ(loads[before].adUnitID, sandbox ? AdIdentifiers::appOpen.test : AdIdentifiers::appOpen.production);
        EXPECT_EQ(loads[before + 1].adUnitID,
                  sandbox ? AdIdentifiers::interstitial.test : AdIdentifiers::interstitial.production);
        EXPECT_EQ(loads[before + 2].adUnitID,
                  sandbox ? AdIdentifiers::rewarded.test : AdIdentifiers::rewarded.production);
        harness.advance(loadDelay);
        EXPECT_TRUE(provider->appOpenAd && provider->interstitialAd && provider->rewardedAd)
            << "every configured unit is one the SDK serves";
    }
}

TEST_F(AdProviderTest, TheBuildsIdentifiersHaveTheirDocumentedForms) {
    // The test device identifier must be 32 hexadecimal characters, in either case.
    EXPECT_EQ(AdIdentifiers::testDevice.size(), 32u);
    EXPECT_EQ(AdIdentifiers::testDevice.find_first_not_of("0123456789abcdefABCDEF"), std::string_view::npos);
    for (const auto* units : {&AdIdentifiers::appOpen, &AdIdentifiers::interstitial, &AdIdentifiers::rewarded}) {
        EXPECT_TRUE(sdk::isWellFormedAdUnitID(units->production)) << units->production;
        EXPECT_TRUE(sdk::isTestAdUnitID(units->test)) << units->test;
        EXPECT_NE(units->production, units->test);
    }
}

TEST_F(AdProviderTest, ARequestWithNoAdReadyAnswersFalseAtOnceAndStartsOneLoad) {
    Answers first;
    // A null controller is allowed here, because with no ad ready nothing is presented.
    provider->showInterstitial(nullptr, first.handler());
    EXPECT_EQ(first.values, std::vector<bool>{false}) << "before showInterstitial returns";
    EXPECT_EQ(loads(AdFormat::interstitial), 1u);
    EXPECT_TRUE(provider->isLoadingInterstitialAd);

    Answers second;
    provider->showInterstitial(nullptr, second.handler());
    // A request without a completion still goes through the same path and must not start a second
    // load.
    provider->showInterstitial(nullptr);  // no completion: nothing to call
    EXPECT_EQ(second.values, std::vector<bool>{false});
    EXPECT_EQ(loads(AdFormat::interstitial), 1u) << "no second load while one is under way";
    EXPECT_EQ(loads(AdFormat::appOpen) + loads(AdFormat::rewarded), 0u);
    harness.advance(loadDelay);
    EXPECT_NE(provider->interstitialAd, nullptr);
    EXPECT_TRUE(ads.record().presentations.empty());
}

TEST_F(AdProviderTest, AFailedLoadLeavesTheSlotEmptyAndTheNextRequestLoadsAgain) {
    // Makes the next interstitial load fail, which should leave the provider with no ad and not
    // loading.
    ads.script(AdFormat::interstitial).loadError = sdk::Error{"No fill"};
    provider->loadInterstitial();
    harness.advance(loadDelay);
    EXPECT_EQ(provider->interstitialAd, nullptr);
    EXPECT_FALSE(provider->isLoadingInterstitialAd);
    harness.advance(600);
    EXPECT_EQ(loads(AdFormat::interstitial), 1u) << "no retry of its own";

    // With the error cleared, only a new show request can bring an ad, which proves that the
    // failure left no retry behind.
    ads.script(AdFormat::interstitial).loadError.reset();
    Answers answers;
    provider->showInterstitial(nullptr, answers.handler());
    EXPECT_EQ(answers.values, std::vector<bool>{false});
    EXPECT_EQ(loads(AdFormat::interstitial), 2u);
    harness.advance(loadDelay);
    EXPECT_NE(provider->interstitialAd, nullptr);
}

TEST_F(AdProviderTest, WithinThePacingIntervalARequestAnswersFalseAndKeepsTheAd) {
    loadAllAndWait();
    // Records now as the last ad execution, so the pacing interval has not yet passed.
    config->markAdExecution();
    const auto ready = provider->interstitialAd;
    Answers answers;
    provider->showInterstitial(nullptr, answers.handler());
    EXPECT_EQ(answers.values, std::vector<bool>{false});
    EXPECT_EQ(provider->interstitialAd, ready);
    EXPECT_TRUE(ads.record().presentations.empty());
    EXPECT_EQ(loads(AdFormat::interstitial), 1u);
    // A request refused by pacing stores no completion, so none can run later.
    EXPECT_FALSE(provider->dismissHandlerForInterstitialAd);
}

TEST_F(AdProviderTest, APresentationFailureAnswersFalseLoadsAgainAndRecordsNoPacingTime) {
    loadAllAndWait();
    ads.script(AdFormat::interstitial).presentationFails = true;
    Answers answers;
    provider->showInterstitial(nullptr, answers.handler());
    // The scripted failure is reported in a later turn, so the completion stays stored until then.
    EXPECT_TRUE(answers.values.empty()) << "the completion waits for the ad's outcome";
    EXPECT_TRUE(provider->dismissHandlerForInterstitialAd);
    ASSERT_EQ(ads.record().presentations.size(), 1u);

    // Delivers the failure: the completion answers false, the failed ad is dropped and a new load
    // starts, but no pacing time is recorded.
    harness.runUntilIdle();
    EXPECT_EQ(answers.values, std::vector<bool>{false});
    EXPECT_FALSE(provider->dismissHandlerForInterstitialAd);
    EXPECT_EQ(provider->interstitialAd, nullptr);
    EXPECT_TRUE(provider->isLoadingInterstitialAd);
    EXPECT_EQ(loads(AdFormat::interstitial), 2u);
    EXPECT_FALSE(pacingTime().has_value());
    harness.advance(loadDelay);
    EXPECT_NE(provider->interstitialAd, nullptr) << "the next ad may show as soon as it has loaded";
}

// The SDK's dismissal callback, format by format: the pacing time is recorded
// for all but the rewarded ad, the next ad of the format is loaded and the
// format's stored completion runs once with true.
TEST_F(AdProviderTest, ADismissalIsHandledByTheAdsExactType) {
    struct Case {
        AdFormat format;
        bool recordsPacingTime;
    };
    for (const Case& c : {Case{AdFormat::appOpen, true}, Case{AdFormat::interstitial, true},
                          Case{AdFormat::rewarded, false}}) {
        SCOPED_TRACE(std::string(sdk::displayName(c.format)));
        // The defaults are shared by every iteration, so the pacing time is cleared so that each
        // format starts with none.
        defaults->removeObject(AppConfig::lastAdExecutionKey);
        provider = std::make_shared<AdProvider>(config);
        loadAllAndWait();
        // Moves the clock away from the load time, so the pacing time checked below must be the
        // time of the dismissal.
        harness.advance(10);
        std::shared_ptr<sdk::FullScreenPresentingAd> ad;
        AdProvider::DismissHandler* slot = nullptr;
        switch (c.format) {
            case AdFormat::appOpen: ad = provider->appOpenAd; slot = &provider->dismissHandlerForAppOpenAd; break;
            case AdFormat::interstitial:
                ad = provider->interstitialAd;
                slot = &provider->dismissHandlerForInterstitialAd;
                break;
            case AdFormat::rewarded: ad = provider->rewardedAd; slot = &provider->dismissHandlerForRewardedAd; break;
        }
        Answers answers;
        *slot = answers.handler();
        const std::size_t loadsBefore = loads(c.format);

        // Calls the delegate method directly, as the SDK would when the ad closes.
        provider->adDidDismissFullScreenContent(*ad);
        EXPECT_EQ(answers.values, std::vector<bool>{true});
        EXPECT_FALSE(*slot) << "taken out of its slot";
        EXPECT_EQ(loads(c.format), loadsBefore + 1);
        EXPECT_EQ(pacingTime().has_value(), c.recordsPacingTime);
        if (c.recordsPacingTime) {
            EXPECT_EQ(pacingTime()->timeIntervalSince1970(), harness.now());
        }

        // A repeated report finds the slot empty, so nothing runs a second time.
        provider->adDidDismissFullScreenContent(*ad);  // a second report: the completion is gone
        EXPECT_EQ(answers.values, std::vector<bool>{true});
    }
}

// An ad of another type is none of the provider's formats.
TEST_F(AdProviderTest, ADismissalOfAnAdOfAnotherTypeIsIgnored) {
    // It reports the interstitial format but is not the provider's interstitial object, so neither
    // callback may touch the slot, the completion or the ad.
    struct OtherAd : sdk::FullScreenPresentingAd {
        OtherAd() : FullScreenPresentingAd(AdFormat::interstitial, "sdk-ad-pub-1111111111111111/2000000002") {}
    };
    loadAllAndWait();
    Answers answers;
    provider->dismissHandlerForInterstitialAd = answers.handler();
    OtherAd other;
    provider->adDidDismissFullScreenContent(other);
    provider->adDidFailToPresentFullScreenContent(other, sdk::Error{"?"});
    EXPECT_TRUE(answers.values.empty());
    EXPECT_NE(provider->interstitialAd, nullptr);
    EXPECT_FALSE(pacingTime().has_value());
}

TEST_F(AdProviderTest, ALoadThatCompletesAfterTheProviderIsGoneDoesNothing) {
    provider->loadAll();
    std::weak_ptr<AdProvider> weak = provider;
    // Dropping the only strong reference must destroy the provider while its loads are still
    // pending.
    provider.reset();
    EXPECT_TRUE(weak.expired()) << "loads hold the provider weakly";
    // The loads finish after the provider is gone; the test passes if their callbacks do nothing.
    harness.advance(loadDelay);
}

TEST_F(AdProviderTest, ARemoteIntervalOf45SecondsPacesAt45) {
    {
        // The remote value is a string, which the reader must turn into a number of seconds.
        std::ofstream(folder.path().toStdString() + "/remote.json") << R"({"interstitial_delay": "45"})";
    }
    auto remote = std::make_shared<sdk::LocalRemoteConfig>(folder.path().toStdString() + "/remote.json");
    auto reader = std::make_shared<quillmoren::AppRemoteConfig>(remote, config);
    reader->fetch();
    // Lets the fetch finish, so the interval reaches the config before any request is made.
    harness.runUntilIdle();
    ASSERT_EQ(config->adExecutionInterval, 45.0);

    loadAllAndWait();
    config->markAdExecution();
    const auto ad = provider->interstitialAd;
    Answers answers;
    // 44.9 s after the mark is still inside the 45 s interval, so the request is refused at once.
    harness.advance(44.9);
    provider->showInterstitial(nullptr, answers.handler());
    EXPECT_EQ(answers.values, std::vector<bool>{false});
    EXPECT_TRUE(ads.record().presentations.empty());
    // At exactly 45.0 s the interval has passed and the provider asks the SDK to present its ready
    // ad.
    harness.advance(0.1);
    ads.script(AdFormat::interstitial).presentationFails = true;  // shows nothing, but is asked to
    provider->showInterstitial(nullptr, answers.handler());
    ASSERT_EQ(ads.record().presentations.size(), 1u);
    EXPECT_EQ(ads.record().presentations[0].adUnitID, ad->adUnitID());
}

using Log = std::vector<std::string>;

// A screen that logs when it appears and disappears.
struct LoggingController : ui::ViewController {
    // Records only did-appear and did-disappear, which are enough to show when an ad covers the
    // screens and when it is closed.
    LoggingController(std::string name, std::shared_ptr<Log> log) : name(std::move(name)), log(std::move(log)) {}
    void viewDidAppear(bool) override { log->push_back(name + " did-appear"); }
    void viewDidDisappear(bool) override { log->push_back(name + " did-disappear"); }
    std::string name;
    std::shared_ptr<Log> log;
};

// The flow's screens: a container (as the crop screen's ad container) whose
// child asks for the ads, in a shown window.
class AdProviderPresentingTest : public AdProviderTest {
protected:
    void SetUp() override {
        AdProviderTest::SetUp();
        // Containment follows the usual steps: add the child, add its view, then tell it that it
        // moved into the container.
        container->addChild(screen);
        container->view()->addSubview(screen->view());
        screen->didMove(container.get());
        window->setRootViewController(container);
        window->makeKeyAndVisible();
        // Lets the first appearance run; clearing the log then leaves only the events each test
        // causes.
        harness.runUntilIdle();
        log->clear();
    }
    AdProvider::DismissHandler logged() {
        return [this](bool shown) { log->push_back(std::string("completion ") + (shown ? "true" : "false")); };
    }
    // Runs the window's pending presentation and dismissal transitions to the end.
    void finish() { qmtest::finishTransitions(harness, *window); }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<LoggingController> container = std::make_shared<LoggingController>("container", log);
    std::shared_ptr<LoggingController> screen = std::make_shared<LoggingController>("screen", log);
};

TEST_F(AdProviderPresentingTest, AFreshInstallShowsTheReadyAdOverTheContainerAndItsCloseAnswersTrueOnce) {
    loadAllAndWait();
    const auto ready = provider->interstitialAd;
    // The completion captures this object, so its expiry later shows that the provider released
    // the completion after calling it.
    auto held = std::make_shared<int>(0);  // stands for what a completion holds (a tool bar)
    std::weak_ptr<int> heldWeakly = held;
    double answeredAt = 0;
    provider->showInterstitial(screen, [this, held = std::move(held), &answeredAt](bool shown) {
        log->push_back(std::string("completion ") + (shown ? "true" : "false"));
        answeredAt = harness.now();
    });
    EXPECT_TRUE(log->empty()) << "the completion waits for the ad";
    finish();
    const auto shown = qmtest::ScriptedAds::shownAd(*window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ad(), ready);
    // The screen asked for the ad, but the outermost container presents it, covering both screens.
    EXPECT_EQ(container->presentedViewController(), shown) << "the outermost container presents it";
    // The ad's view, converted to window coordinates, fills the whole window.
    EXPECT_EQ(shown->view()->convertTo(shown->view()->bounds(), nullptr), window->bounds());
    EXPECT_EQ(*log, (Log{"container did-disappear", "screen did-disappear"}));
    EXPECT_FALSE(pacingTime().has_value()) << "recorded when the ad closes, not when it shows";

    log->clear();
    harness.advance(12);
    // Closing the ad makes both screens appear again before the completion runs with true.
    ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window));
    EXPECT_EQ(*log, (Log{"container did-appear", "screen did-appear", "completion true"}));
    ASSERT_TRUE(pacingTime().has_value());
    // The pacing time is taken when the ad closes, the same moment the completion ran.
    EXPECT_EQ(pacingTime()->timeIntervalSince1970(), answeredAt);
    EXPECT_TRUE(provider->isLoadingInterstitialAd) << "the next ad is on its way";
    EXPECT_EQ(provider->interstitialAd, nullptr);
    EXPECT_EQ(loads(AdFormat::interstitial), 2u);
    EXPECT_FALSE(provider->dismissHandlerForInterstitialAd);
    EXPECT_TRUE(heldWeakly.expired()) << "the completion is let go of once it has run";
    // Ten more minutes add nothing to the log, so the completion ran only once.
    harness.advance(600);
    EXPECT_EQ(log->size(), 3u);
}

TEST_F(AdProviderPresentingTest, AfterACloseTheNextAdWaitsForTheIntervalAndThenShowsTheSameReadyAd) {
    loadAllAndWait();
    provider->showInterstitial(screen, logged());
    finish();
    qmtest::ScriptedAds::closeShownAd(harness, *window);
    const double closed = pacingTime()->timeIntervalSince1970();
    harness.advance(loadDelay);
    const auto next = provider->interstitialAd;
    ASSERT_NE(next, nullptr);

    log->clear();
    // Lands the clock 29.9 s after the close, inside the interval, so the ready ad is kept and
    // refused.
    harness.advance((closed + 29.9) - harness.now());
    provider->showInterstitial(screen, logged());
    EXPECT_EQ(*log, Log{"completion false"}) << "before showInterstitial returns";
    EXPECT_EQ(provider->interstitialAd, next);
    EXPECT_EQ(qmtest::ScriptedAds::shownAd(*window), nullptr);

    // Exactly 30.0 s after the close the same ready ad is allowed to show.
    harness.advance((closed + 30.0) - harness.now());
    ASSERT_EQ(harness.now() - closed, 30.0);
    provider->showInterstitial(screen);  // no completion: it still shows
    finish();
    const auto shown = qmtest::ScriptedAds::shownAd(*window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ad(), next);
    qmtest::ScriptedAds::closeShownAd(harness, *window);
    // The show request had no completion, yet closing the ad still records a new pacing time.
    EXPECT_EQ(std::count(log->begin(), log->end(), "completion true"), 0) << "nothing is called back";
    EXPECT_EQ(pacingTime()->timeIntervalSince1970(), harness.now());
}

TEST_F(AdProviderPresentingTest, AnAdThatCannotBePresentedAnswersFalseInALaterTurnAndLoadsAgain) {
    loadAllAndWait();
    // Something else is already presented over the screens.
    ASSERT_TRUE(container->present(std::make_shared<ui::ViewController>(), false));
    // Lets the other presentation finish, so the ad request meets a container that is already
    // presenting something.
    finish();
    log->clear();
    provider->showInterstitial(screen, logged());
    // The refusal comes in a later turn, not before showInterstitial returns.
    EXPECT_TRUE(log->empty());
    harness.runUntilIdle();
    EXPECT_EQ(*log, Log{"completion false"});
    // The ad that could not be presented is dropped and replaced by a new load, and no pacing time
    // is recorded.
    EXPECT_EQ(provider->interstitialAd, nullptr);
    EXPECT_TRUE(provider->isLoadingInterstitialAd);
    EXPECT_FALSE(pacingTime().has_value());
}

}  // namespace
