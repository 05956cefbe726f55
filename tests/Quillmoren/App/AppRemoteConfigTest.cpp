/*
 * Checks how AppRemoteConfig turns remote configuration values into AppConfig settings and stored
 * addresses in user defaults. ScriptedRemoteConfig holds each fetch and activation completion
 * until the test runs it, on the test's thread or on a joined worker thread. That lets each test
 * choose the order of fetch, activation, releasing the reader and draining the main queue. The
 * fixture keeps preferences in a fresh temporary folder, builds an AppConfig over them and a
 * reader over the scripted remote. Parsing tests call the apply methods directly, the flow tests
 * go through fetch, and the last test uses the file-backed local client.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Quillmoren/Services/AppConfig.h"
#include "Quillmoren/Services/AppRemoteConfig.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/LocalRemoteConfig.h"
#include "platform/testing/Harness.h"

namespace {

using quillmoren::AppConfig;
using quillmoren::AppRemoteConfig;

// A remote configuration driven by the test: completions wait until the test
// runs them, on the test's thread or on a worker thread.
class ScriptedRemoteConfig : public sdk::RemoteConfig {
public:
    // The stored settings let a test read back what the reader asked for, such as a zero minimum
    // fetch interval.
    void setConfigSettings(const sdk::RemoteConfigSettings& s) override { settings = s; }
    sdk::RemoteConfigSettings configSettings() const override { return settings; }
    // Nothing completes here: the completion waits in pendingFetch until completeFetch runs it.
    void fetch(FetchCompletion completion) override { pendingFetch = std::move(completion); }
    void activate(ActivateCompletion completion) override { pendingActivation = std::move(completion); }
    std::optional<std::string> configValue(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }

    // The slot is emptied before the completion runs, so afterwards pendingFetch shows only
    // requests made since. The assertion fails the test, and returns from this helper, when no
    // fetch is waiting. Capturing by reference is sound because run joins any worker thread before
    // returning.
    void completeFetch(sdk::RemoteConfigFetchStatus status, bool onWorkerThread = false) {
        auto completion = std::exchange(pendingFetch, nullptr);
        ASSERT_TRUE(completion);
        run([&] { completion(status, std::nullopt); }, onWorkerThread);
    }
    // Same pattern as completeFetch: the slot is emptied first, and the test fails if no
    // activation was requested.
    void completeActivation(std::optional<sdk::Error> error, bool onWorkerThread = false) {
        auto completion = std::exchange(pendingActivation, nullptr);
        ASSERT_TRUE(completion);
        run([&] { completion(false, error); }, onWorkerThread);
    }

    sdk::RemoteConfigSettings settings;
    FetchCompletion pendingFetch;
    ActivateCompletion pendingActivation;
    std::map<std::string, std::string> values;

private:
    // On a worker thread the block runs off the test's thread, but the join makes it finish before
    // run returns, so the test never races it.
    template <typename Block>
    static void run(Block block, bool onWorkerThread) {
        if (onWorkerThread) {
            std::thread(block).join();
        } else {
            block();
        }
    }
};

class AppRemoteConfigTest : public qmtest::HarnessTest {
protected:
    // Keeping preferences.json inside the per-test temporary folder means no stored banner or link
    // carries over from another test.
    void SetUp() override {
        sdk::AppServices::configure();
        defaults = std::make_shared<ns::UserDefaults>(folder.path().toStdString() + "/preferences.json");
        config = std::make_shared<AppConfig>(defaults);
        reader = std::make_shared<AppRemoteConfig>(remote, config);
    }

    // Runs one fetch to success and applies `values`.
    void applyValues(std::map<std::string, std::string> values) {
        remote->values = std::move(values);
        reader->fetch();
        remote->completeFetch(sdk::RemoteConfigFetchStatus::success);
        remote->completeActivation(std::nullopt);
        // Values reach AppConfig only once the main queue drains, as the worker-thread test shows.
        harness.runUntilIdle();
    }

    QTemporaryDir folder;
    std::shared_ptr<ns::UserDefaults> defaults;
    std::shared_ptr<AppConfig> config;
    // Built at member initialisation, so the remote already exists when SetUp hands it to the
    // reader.
    std::shared_ptr<ScriptedRemoteConfig> remote = std::make_shared<ScriptedRemoteConfig>();
    std::shared_ptr<AppRemoteConfig> reader;
};

// Whole decimal numbers across the full signed 64-bit range are taken, with an optional leading
// plus, and negatives and zero are accepted too. Anything else keeps 30: fractions, spaces, an
// empty string, a lone sign, hex, or "9223372036854775808", which is one past the 64-bit maximum.
TEST_F(AppRemoteConfigTest, InterstitialDelayTakesOnlyWholeNumbersInRange) {
    const struct {
        std::optional<std::string> value;
        double interval;
    } cases[] = {
        {"45", 45.0},
        {"+45", 45.0},
        {"-5", -5.0},
        {"0", 0.0},
        {"9223372036854775807", 9223372036854775807.0},
        {"-9223372036854775808", -9223372036854775808.0},
        {"45.5", 30.0},
        {" 45", 30.0},
        {"45 ", 30.0},
        {"", 30.0},
        {"+", 30.0},
        {"0x10", 30.0},
        {"9223372036854775808", 30.0},
        {"99999999999999999999999", 30.0},
        {std::nullopt, 30.0},
    };
    for (const auto& c : cases) {
        // Resetting to 30 before each case means a rejected value shows as 30, not as whatever the
        // previous case stored.
        config->adExecutionInterval = 30.0;
        remote->values.clear();
        if (c.value) remote->values["interstitial_delay"] = *c.value;
        reader->applyInterstitialDelay();
        EXPECT_EQ(config->adExecutionInterval, c.interval) << c.value.value_or("(absent)");
    }
}

// Only the exact lowercase words change the flag. Each such case starts from the opposite value,
// so the write is visible, while "TRUE", "1", "False", empty and absent all keep the before value.
TEST_F(AppRemoteConfigTest, InterstitialToolTakesExactlyTrueOrFalse) {
    const struct {
        std::optional<std::string> value;
        bool before;
        bool after;
    } cases[] = {
        {"true", false, true}, {"false", true, false}, {"TRUE", false, false}, {"1", false, false},
        {"False", true, true}, {"", true, true},       {std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        config->shouldShowInterstitialAdForEveryTap = c.before;
        remote->values.clear();
        if (c.value) remote->values["interstitial_tool"] = *c.value;
        reader->applyInterstitialTool();
        EXPECT_EQ(config->shouldShowInterstitialAdForEveryTap, c.after) << c.value.value_or("(absent)");
    }
}

TEST_F(AppRemoteConfigTest, BannerAndLinkAddresses) {
    const std::string previous = "https://old.example.com/x";
    const struct {
        const char* key;
        std::optional<std::string> value;
        std::optional<std::string> stored;
    } cases[] = {
        // "banner": "0" or no value clears; a URL replaces; anything else leaves it.
        {"banner", "0", std::nullopt},
        {"banner", "https://example.com/banner.png", "https://example.com/banner.png"},
        {"banner", "", previous},
        {"banner", "a b", previous},
        {"banner", std::nullopt, std::nullopt},
        // "link": a URL replaces ("0" is a relative one); anything else clears.
        {"link", "0", "0"},
        {"link", "https://example.com/", "https://example.com/"},
        {"link", "", std::nullopt},
        {"link", "a b", std::nullopt},
        {"link", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string key = std::string(c.key) == "banner" ? AppConfig::bannerURLKey : AppConfig::linkURLKey;
        // Every case starts from the same stored address, so "leaves it" and "clears" can be told
        // apart.
        defaults->set(previous, key);
        remote->values.clear();
        if (c.value) remote->values[c.key] = *c.value;
        // The flush count is taken before applying, so any persisted change can be checked to cost
        // exactly one synchronize.
        const auto flushes = defaults->synchronizeCount();
        if (key == AppConfig::bannerURLKey) {
            reader->applyBanner();
        } else {
            reader->applyLink();
        }
        EXPECT_EQ(defaults->string(key), c.stored) << c.key << " " << c.value.value_or("(absent)");
        // A removal counts as a change here too, since an absent value differs from previous.
        if (defaults->string(key) != previous) {
            EXPECT_EQ(defaults->synchronizeCount(), flushes + 1);
        }
    }
}

// Values are applied after a successful fetch even though activation reports an error. Failure,
// throttled and noFetchYet fetches apply nothing and never request an activation.
TEST_F(AppRemoteConfigTest, ValuesAreAppliedOnlyAfterASuccessfulFetchEvenIfActivationFails) {
    reader->fetch();
    // The reader sets a zero minimum fetch interval on the remote by the time fetch has been
    // called.
    EXPECT_EQ(remote->settings.minimumFetchInterval, 0.0);
    remote->values = {{"interstitial_delay", "12"}, {"interstitial_tool", "true"}};
    remote->completeFetch(sdk::RemoteConfigFetchStatus::success);
    remote->completeActivation(sdk::Error{"activation failed"});
    harness.runUntilIdle();
    EXPECT_EQ(config->adExecutionInterval, 12.0);
    EXPECT_TRUE(config->shouldShowInterstitialAdForEveryTap);

    for (auto status : {sdk::RemoteConfigFetchStatus::failure, sdk::RemoteConfigFetchStatus::throttled,
                        sdk::RemoteConfigFetchStatus::noFetchYet}) {
        // Setting 30 again makes any stray write of the earlier 12 visible.
        config->adExecutionInterval = 30.0;
        reader->fetch();
        remote->completeFetch(status);
        EXPECT_FALSE(remote->pendingActivation) << "no activation after an unsuccessful fetch";
        harness.runUntilIdle();
        EXPECT_EQ(config->adExecutionInterval, 30.0);
    }
}

// Completions run on worker threads change nothing at once. Both the interval and the banner
// address appear only after the main queue drains.
TEST_F(AppRemoteConfigTest, CompletionsOnAWorkerThreadApplyOnTheMainQueue) {
    remote->values = {{"interstitial_delay", "45"}, {"banner", "https://example.com/b.png"}};
    reader->fetch();
    remote->completeFetch(sdk::RemoteConfigFetchStatus::success, true);
    remote->completeActivation(std::nullopt, true);
    // Still the starting 30 and no stored banner: nothing was applied off the main queue.
    EXPECT_EQ(config->adExecutionInterval, 30.0);
    EXPECT_FALSE(defaults->object(AppConfig::bannerURLKey).has_value());

    harness.runUntilIdle();
    EXPECT_EQ(config->adExecutionInterval, 45.0);
    EXPECT_EQ(defaults->string(AppConfig::bannerURLKey), "https://example.com/b.png");
}

// Once the test drops the only shared_ptr to the reader between fetch and activation, the later
// completions apply nothing.
TEST_F(AppRemoteConfigTest, AReaderReleasedBeforeTheCompletionsAppliesNothing) {
    remote->values = {{"interstitial_delay", "45"}};
    reader->fetch();
    remote->completeFetch(sdk::RemoteConfigFetchStatus::success);
    reader.reset();
    remote->completeActivation(std::nullopt);
    harness.runUntilIdle();
    EXPECT_EQ(config->adExecutionInterval, 30.0);
}

TEST_F(AppRemoteConfigTest, AppliesTheLocalClientsValuesFromItsFile) {
    const std::string path = folder.path().toStdString() + "/remote-config.json";
    // The file gives a JSON number, a boolean and a string rather than text values, and the reader
    // still applies all three.
    std::ofstream(path) << R"({"interstitial_delay": 45, "interstitial_tool": true, "link": "https://example.com/"})";
    auto local = std::make_shared<sdk::LocalRemoteConfig>(path);
    auto localReader = std::make_shared<AppRemoteConfig>(local, config);
    localReader->fetch();
    harness.runUntilIdle();
    // The local client also ends up with a zero minimum fetch interval.
    EXPECT_EQ(local->configSettings().minimumFetchInterval, 0.0);
    EXPECT_EQ(config->adExecutionInterval, 45.0);
    EXPECT_TRUE(config->shouldShowInterstitialAdForEveryTap);
    EXPECT_EQ(config->linkURL(), ns::URL::fromString("https://example.com/"));
}

}  // namespace
