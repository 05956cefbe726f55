#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/RemoteConfig.h"

namespace sdk {

// A remote configuration whose source is a local file holding one JSON
// object. A string value is handed back exactly as stored; a number, a
// Boolean, an object or an array as its JSON text; null counts as no value.
// Nothing is judged here: the program decides what a value means.
//
// Fetching reads the file (no file: no values, and the fetch succeeds; a file
// that is not a JSON object: the fetch fails). Completions run on the main queue.
class LocalRemoteConfig : public RemoteConfig {
public:
    explicit LocalRemoteConfig(std::string filePath);

    void setConfigSettings(const RemoteConfigSettings& settings) override;
    RemoteConfigSettings configSettings() const override;
    void fetch(FetchCompletion completion) override;
    void activate(ActivateCompletion completion) override;
    std::optional<std::string> configValue(const std::string& key) const override;

    RemoteConfigFetchStatus lastFetchStatus() const;
    const std::string& filePath() const { return filePath_; }

private:
    using Values = std::map<std::string, std::string>;

    std::string filePath_;
    mutable std::mutex mutex_;
    RemoteConfigSettings settings_;
    RemoteConfigFetchStatus lastFetchStatus_ = RemoteConfigFetchStatus::noFetchYet;
    std::optional<double> lastSuccessfulFetch_;
    std::optional<Values> fetched_;  // fetched and not yet activated
    Values active_;
};

// The members of the JSON object in `text`: strings decoded, every other value
// as its JSON text, null members left out. Absent when `text` is not one valid
// JSON object.
std::optional<std::map<std::string, std::string>> parseJsonObjectMembers(std::string_view text);

}  // namespace sdk
