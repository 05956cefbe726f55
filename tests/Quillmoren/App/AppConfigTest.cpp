/*
 * Tests AppConfig's default settings, stored key names, ad pacing and persistence through a
 * UserDefaults store kept in a JSON file inside a temporary folder. Each launch() opens a new
 * store object over the same file and builds a new AppConfig on it, so a second call stands for a
 * relaunch. The harness clock drives pacing. After markAdExecution, isAdExecutionAllowed stays
 * false until the time elapsed since the stored date reaches adExecutionInterval. The store's
 * synchronizeCount shows that each write is flushed.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "Quillmoren/Services/AppConfig.h"
#include "platform/ns/Date.h"
#include "platform/ns/UserDefaults.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/Harness.h"

namespace {

using quillmoren::AppConfig;

class AppConfigTest : public qmtest::HarnessTest {
protected:
    // The SDK's services are configured before each test, ahead of any AppConfig being built.
    void SetUp() override { sdk::AppServices::configure(); }

    // A launch: the store opened afresh from its file, a new settings object.
    std::shared_ptr<AppConfig> launch() {
        // The file lies inside the fixture's folder, which lives for the whole test, so a later
        // launch reads what an earlier one wrote.
        defaults = std::make_shared<ns::UserDefaults>(folder.path().toStdString() + "/preferences.json");
        return std::make_shared<AppConfig>(defaults);
    }

    // QTemporaryDir deletes its folder when destroyed, so each test starts from a fresh, empty
    // file.
    QTemporaryDir folder;
    std::shared_ptr<ns::UserDefaults> defaults;
};

TEST_F(AppConfigTest, StartsWithTheDefaultsAndTheKeyNames) {
    auto config = launch();
    // The pacing interval starts at 30 seconds; every timing below is measured against it.
    EXPECT_EQ(config->adExecutionInterval, 30.0);
    EXPECT_FALSE(config->shouldShowInterstitialAdForEveryTap);
    EXPECT_EQ(AppConfig::bannerURLKey, "bannerURL");
    EXPECT_EQ(AppConfig::linkURLKey, "linkURL");
    EXPECT_EQ(AppConfig::didPassOnboardingKey, "didPassOnboarding");
    // The stored key strings are pinned exactly as written, two of them ending in "Key", because
    // stored values are read back under these names.
    EXPECT_EQ(AppConfig::hasLaunchedBeforeKey, "hasLaunchedBeforeKey");
    EXPECT_EQ(AppConfig::lastAdExecutionKey, "lastAdExecutionKey");
    EXPECT_NE(config->appRemoteConfig, nullptr);
}

TEST_F(AppConfigTest, PacingAllowsAnAdOnceTheIntervalHasPassed) {
    auto config = launch();
    // Nothing stored, or something that is not a date: no ad shown yet.
    EXPECT_TRUE(config->isAdExecutionAllowed());
    // A stored string is not a date, so pacing treats it like no value at all.
    defaults->set("2026-01-01", AppConfig::lastAdExecutionKey);
    EXPECT_TRUE(config->isAdExecutionAllowed());
    // A bare number is not read as a date either.
    defaults->set(1767225600.0, AppConfig::lastAdExecutionKey);
    EXPECT_TRUE(config->isAdExecutionAllowed());

    // The mark's time, kept so the boundary step below can land exactly 30 s after it.
    const double marked = harness.now();
    config->markAdExecution();
    EXPECT_FALSE(config->isAdExecutionAllowed());
    // 29.999 s after the mark: still held back.
    harness.advance(30.0 - 1e-3);
    EXPECT_FALSE(config->isAdExecutionAllowed());
    harness.advance((marked + 30.0) - harness.now());  // lands exactly on the interval
    // The boundary is inclusive: at exactly 30 s elapsed, an ad is allowed.
    ASSERT_EQ(harness.now() - marked, 30.0);
    EXPECT_TRUE(config->isAdExecutionAllowed());
    harness.advance(1000);
    EXPECT_TRUE(config->isAdExecutionAllowed());

    // A negative interval lets every request through.
    config->markAdExecution();
    config->adExecutionInterval = -5.0;
    EXPECT_TRUE(config->isAdExecutionAllowed());
}

TEST_F(AppConfigTest, ADateInTheFutureHoldsAdsBackUntilTheElapsedTimeReachesTheInterval) {
    auto config = launch();
    // A date 100 s ahead gives an elapsed time of -100 s. After 129 s it is 29 s, still short; one
    // more second reaches 30 s.
    const ns::Date future = ns::Date().addingTimeInterval(100);
    defaults->set(future, AppConfig::lastAdExecutionKey);
    EXPECT_FALSE(config->isAdExecutionAllowed());
    harness.advance(129);
    EXPECT_FALSE(config->isAdExecutionAllowed());
    harness.advance(1);
    EXPECT_TRUE(config->isAdExecutionAllowed());
}

TEST_F(AppConfigTest, AddressesAreStoredAsTextAndEveryWriteIsFlushed) {
    auto config = launch();
    const auto banner = ns::URL::fromString("https://example.com/banner.png");
    // "0" forms a URL, so it is stored and read back as the text "0".
    const auto link = ns::URL::fromString("0");

    config->setBannerURL(banner);
    // Each setter and markAdExecution flushes once, so the count climbs 1, 2, 3 and then 4 on the
    // removal.
    EXPECT_EQ(defaults->synchronizeCount(), 1u);
    config->setLinkURL(link);
    EXPECT_EQ(defaults->synchronizeCount(), 2u);
    config->markAdExecution();
    EXPECT_EQ(defaults->synchronizeCount(), 3u);
    EXPECT_EQ(config->bannerURL(), banner);
    EXPECT_EQ(defaults->string(AppConfig::linkURLKey), "0");

    // An empty optional removes the key rather than storing a blank value, and it is still
    // flushed.
    config->setBannerURL(std::nullopt);
    EXPECT_EQ(defaults->synchronizeCount(), 4u);
    EXPECT_FALSE(defaults->object(AppConfig::bannerURLKey).has_value());

    // A stored string that forms no URL reads as no address.
    defaults->set("a b", AppConfig::linkURLKey);
    EXPECT_FALSE(config->linkURL().has_value());
}

TEST_F(AppConfigTest, ARelaunchKeepsTheStoredKeysAndResetsTheInMemorySettings) {
    auto first = launch();
    first->adExecutionInterval = 5.0;
    first->shouldShowInterstitialAdForEveryTap = true;
    first->setBannerURL(ns::URL::fromString("https://example.com/b.png"));
    first->setLinkURL(ns::URL::fromString("https://example.com/"));
    first->markAdExecution();
    const auto marked = defaults->date(AppConfig::lastAdExecutionKey);
    // The first settings object is released before the relaunch, so only the file carries values
    // across.
    first.reset();

    // Ten seconds pass between the mark and the relaunch.
    harness.advance(10);
    auto second = launch();
    // Settings kept only in memory go back to their defaults (30 s, false). Addresses and the
    // pacing date come back from the file.
    EXPECT_EQ(second->adExecutionInterval, 30.0);
    EXPECT_FALSE(second->shouldShowInterstitialAdForEveryTap);
    EXPECT_EQ(second->bannerURL(), ns::URL::fromString("https://example.com/b.png"));
    EXPECT_EQ(second->linkURL(), ns::URL::fromString("https://example.com/"));
    EXPECT_EQ(defaults->date(AppConfig::lastAdExecutionKey), marked);
    // Pacing spans launches: 10 s after the last ad, 30 s are required again.
    EXPECT_FALSE(second->isAdExecutionAllowed());
}

}  // namespace
