#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/sdk/FullScreenAd.h"
#include "platform/sdk/MobileAds.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedAds.h"

namespace {

using sdk::AdFormat;

class MobileAdsTest : public qmtest::HarnessTest {
protected:
    qmtest::ScriptedAds ads;
};

// What a load's completion brought.
struct Outcome {
    bool done = false;
    std::shared_ptr<sdk::FullScreenPresentingAd> ad;
    std::optional<sdk::Error> error;
};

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

std::shared_ptr<Outcome> load(AdFormat format, const std::string& unit) {
    switch (format) {
        case AdFormat::appOpen: return load<sdk::AppOpenAd>(unit);
        case AdFormat::interstitial: return load<sdk::InterstitialAd>(unit);
        case AdFormat::rewarded: return load<sdk::RewardedAd>(unit);
    }
    return nullptr;
}

struct RecordingDelegate : sdk::FullScreenContentDelegate {
    void adDidDismissFullScreenContent(sdk::FullScreenPresentingAd& ad) override { dismissed.push_back(&ad); }
    void adDidFailToPresentFullScreenContent(sdk::FullScreenPresentingAd& ad, const sdk::Error&) override {
        failed.push_back(&ad);
    }
    std::vector<sdk::FullScreenPresentingAd*> dismissed;
    std::vector<sdk::FullScreenPresentingAd*> failed;
};

TEST(AdUnitTest, IdentifiersHaveThePrefixAnAccountASlashAndAUnit) {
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
    for (AdFormat format : {AdFormat::appOpen, AdFormat::interstitial, AdFormat::rewarded}) {
        const std::string_view unit = sdk::testAdUnitID(format);
        EXPECT_EQ(unit.size(), 38u);
        EXPECT_TRUE(sdk::isWellFormedAdUnitID(unit)) << unit;
        EXPECT_TRUE(sdk::isTestAdUnitID(unit));
    }
    EXPECT_NE(sdk::testAdUnitID(AdFormat::appOpen), sdk::testAdUnitID(AdFormat::rewarded));
    EXPECT_FALSE(sdk::isTestAdUnitID("sdk-ad-pub-1111111111111111/2000000002"));
}

TEST_F(MobileAdsTest, StartCompletesLaterOnTheMainQueueEachTimeItIsCalled) {
    auto& mobileAds = sdk::MobileAds::shared();
    mobileAds.requestConfiguration().setTestDeviceIdentifiers({"0123456789ABCDEF0123456789ABCDEF"});
    ads.script().startDelay = 1.5;

    std::vector<double> completed;
    mobileAds.start([&](const sdk::InitializationStatus&) { completed.push_back(harness.now()); });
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
    EXPECT_EQ(ads.record().testDeviceLists.size(), 1u);
}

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

TEST_F(MobileAdsTest, ALoadFailsForAMalformedUnitOrAScriptedErrorAndFollowsItsFormatsDelay) {
    ads.script(AdFormat::interstitial).loadDelay = 3.0;
    ads.script(AdFormat::rewarded).loadError = sdk::Error{"No fill"};

    const auto malformed = load(AdFormat::interstitial, "sdk-ad-pub-1/2");
    const auto noFill = load(AdFormat::rewarded, std::string(sdk::testAdUnitID(AdFormat::rewarded)));
    const auto served = load(AdFormat::appOpen, std::string(sdk::testAdUnitID(AdFormat::appOpen)));
    // The script is read when a load is asked for: a later change is for later loads.
    ads.script(AdFormat::rewarded).loadError.reset();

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

    std::weak_ptr<RecordingDelegate> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ad->fullScreenContentDelegate(), nullptr);
    ad->present(nullptr);
    harness.runUntilIdle();  // nobody to tell, and nothing breaks
}

}  // namespace
