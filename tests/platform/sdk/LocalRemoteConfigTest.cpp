/*
 * Tests for sdk::parseJsonObjectMembers, which maps the top-level members of one JSON object to
 * text, and for sdk::LocalRemoteConfig, which fetches values from a local JSON file and exposes
 * them only after activate(). String members are decoded; other values keep their JSON text. Fetch
 * and activate completions run on the main queue, so each call is followed by
 * harness.runUntilIdle(). The minimum fetch interval given to setConfigSettings() is measured in
 * harness time.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AppServices.h"
#include "platform/sdk/LocalRemoteConfig.h"
#include "platform/testing/Harness.h"

namespace {

using Members = std::map<std::string, std::string>;

TEST(JsonObjectMembersTest, StringsDecodedOtherValuesAsTheirJsonText) {
    // Covers escapes (including a surrogate pair), number forms, a number too large for 64 bits,
    // literals and nested values.
    const std::string text = R"( {
        "empty": "", "spaced": " 45", "words": "a b", "caps": "TRUE",
        "escaped": "\"q\" \\ \/ \u00e9 \ud83d\ude00 \n",
        "int": 45, "fraction": 45.50, "negative": -5, "exp": 4.5E+1,
        "huge": 123456789012345678901234567890,
        "yes": true, "no": false, "nothing": null,
        "object": {"k": [1, {"z": null}]}, "list": []
    } )";
    auto members = sdk::parseJsonObjectMembers(text);
    ASSERT_TRUE(members.has_value());
    // "nothing" has no entry, so null members are left out; other values keep their text exactly,
    // e.g. "45.50" keeps its trailing zero and "4.5E+1" is not rewritten.
    const Members expected{
        {"empty", ""},           {"spaced", " 45"},
        {"words", "a b"},        {"caps", "TRUE"},
        {"escaped", "\"q\" \\ / \xc3\xa9 \xf0\x9f\x98\x80 \n"},
        {"int", "45"},           {"fraction", "45.50"},
        {"negative", "-5"},      {"exp", "4.5E+1"},
        {"huge", "123456789012345678901234567890"},
        {"yes", "true"},         {"no", "false"},
        {"object", R"({"k": [1, {"z": null}]})"},
        {"list", "[]"},
    };
    EXPECT_EQ(*members, expected);
}

TEST(JsonObjectMembersTest, AnythingButOneValidObjectIsRejected) {
    const std::string invalid[] = {
        "",
        "[]",
        "\"text\"",
        "{",
        R"({"a": 1,})",
        R"({"a": 01})",
        R"({"a": 1.})",
        R"({"a": .5})",
        R"({"a": -})",
        R"({"a": tru})",
        R"({"a": 1} {})",
        R"({'a': 1})",
        R"({"a" 1})",
        R"({"a": "\x"})",
        "{\"a\": \"line\nbreak\"}",
        R"({"a": [1, 2})",
        R"({"a": "\u12"})",
    };
    for (const std::string& text : invalid) {
        EXPECT_FALSE(sdk::parseJsonObjectMembers(text).has_value()) << text;
    }
    // Whitespace around an empty object is allowed and gives an empty map.
    EXPECT_EQ(sdk::parseJsonObjectMembers(" {} "), Members{});
}

class LocalRemoteConfigTest : public qmtest::HarnessTest {
protected:
    void writeSource(const std::string& contents) { std::ofstream(path, std::ios::binary) << contents; }

    // Fetches, then activates on success, running the main queue in between;
    // returns the fetch status.
    sdk::RemoteConfigFetchStatus fetchAndActivate() {
        std::optional<sdk::RemoteConfigFetchStatus> status;
        config.fetch([&](sdk::RemoteConfigFetchStatus s, std::optional<sdk::Error>) { status = s; });
        EXPECT_FALSE(status.has_value()) << "completions run on the main queue, not inside the call";
        harness.runUntilIdle();
        EXPECT_TRUE(status.has_value());
        if (status == sdk::RemoteConfigFetchStatus::success) {
            config.activate([&](bool changed, std::optional<sdk::Error> error) {
                lastChanged = changed;
                EXPECT_FALSE(error.has_value());
            });
            harness.runUntilIdle();
        }
        // noFetchYet comes back only if the fetch completion never ran.
        return status.value_or(sdk::RemoteConfigFetchStatus::noFetchYet);
    }

    QTemporaryDir folder;
    // Members start in declaration order, so folder exists before path is built from it and path
    // before config uses it.
    std::string path = folder.path().toStdString() + "/remote-config.json";
    sdk::LocalRemoteConfig config{path};
    bool lastChanged = false;
};

TEST_F(LocalRemoteConfigTest, FetchedValuesBecomeVisibleOnlyOnActivation) {
    // A zero minimum interval means no fetch is throttled.
    config.setConfigSettings({0});
    EXPECT_EQ(config.lastFetchStatus(), sdk::RemoteConfigFetchStatus::noFetchYet);

    // No file: a source without values, and the fetch succeeds.
    EXPECT_EQ(fetchAndActivate(), sdk::RemoteConfigFetchStatus::success);
    EXPECT_FALSE(config.configValue("interstitial_delay").has_value());

    writeSource(R"({"interstitial_delay": " 45", "interstitial_tool": true})");
    std::optional<sdk::RemoteConfigFetchStatus> status;
    config.fetch([&](sdk::RemoteConfigFetchStatus s, std::optional<sdk::Error>) { status = s; });
    harness.runUntilIdle();
    EXPECT_EQ(status, sdk::RemoteConfigFetchStatus::success);
    // The fetch succeeded, but values stay hidden until activation.
    EXPECT_FALSE(config.configValue("interstitial_delay").has_value());

    config.activate([&](bool changed, std::optional<sdk::Error>) { lastChanged = changed; });
    harness.runUntilIdle();
    EXPECT_TRUE(lastChanged);
    EXPECT_EQ(config.configValue("interstitial_delay"), " 45");
    EXPECT_EQ(config.configValue("interstitial_tool"), "true");

    // The same values again change nothing.
    EXPECT_EQ(fetchAndActivate(), sdk::RemoteConfigFetchStatus::success);
    // Activating the same values reports no change.
    EXPECT_FALSE(lastChanged);
}

TEST_F(LocalRemoteConfigTest, ABrokenSourceFailsTheFetchAndKeepsTheActiveValues) {
    config.setConfigSettings({0});
    writeSource(R"({"link": "https://example.com"})");
    ASSERT_EQ(fetchAndActivate(), sdk::RemoteConfigFetchStatus::success);

    // A truncated object makes the fetch fail.
    writeSource(R"({"link": )");
    std::optional<sdk::Error> error;
    std::optional<sdk::RemoteConfigFetchStatus> status;
    config.fetch([&](sdk::RemoteConfigFetchStatus s, std::optional<sdk::Error> e) {
        status = s;
        error = e;
    });
    harness.runUntilIdle();
    EXPECT_EQ(status, sdk::RemoteConfigFetchStatus::failure);
    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(config.lastFetchStatus(), sdk::RemoteConfigFetchStatus::failure);
    // The values active before the failure stay readable.
    EXPECT_EQ(config.configValue("link"), "https://example.com");
}

TEST_F(LocalRemoteConfigTest, FetchesWithinTheMinimumIntervalAreThrottled) {
    // A 60-second minimum interval between fetches.
    config.setConfigSettings({60});
    writeSource(R"({"banner": "0"})");
    ASSERT_EQ(fetchAndActivate(), sdk::RemoteConfigFetchStatus::success);

    writeSource(R"({"banner": "1"})");
    // 59.5 seconds is under the interval, so the fetch is throttled; the further 0.5 reaches
    // exactly 60, which is allowed.
    harness.advance(59.5);
    EXPECT_EQ(fetchAndActivate(), sdk::RemoteConfigFetchStatus::throttled);
    EXPECT_EQ(config.configValue("banner"), "0");

    harness.advance(0.5);
    EXPECT_EQ(fetchAndActivate(), sdk::RemoteConfigFetchStatus::success);
    EXPECT_EQ(config.configValue("banner"), "1");
}

TEST(RemoteConfigSharedTest, UsingTheClientBeforeTheCoreIsConfiguredStopsTheProgram) {
    // The threadsafe style runs the death statement in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Calling shared() before the app-services core is configured ends the program with this
    // message.
    EXPECT_DEATH(sdk::RemoteConfig::shared(), "Fatal error: The app-services core must be configured");
}

}  // namespace
