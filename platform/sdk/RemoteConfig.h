#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/Error.h"

namespace sdk {

enum class RemoteConfigFetchStatus { noFetchYet, success, failure, throttled };

struct RemoteConfigSettings {
    // Seconds that must pass after a successful fetch before the next one
    // reaches the source; an earlier fetch reports `throttled`.
    double minimumFetchInterval = 43200.0;
};

// The remote-configuration client: fetch values from their source, activate
// the fetched ones, read an active value by key as a string. Completions may
// run on any thread.
class RemoteConfig {
public:
    using FetchCompletion = std::function<void(RemoteConfigFetchStatus, std::optional<Error>)>;
    using ActivateCompletion = std::function<void(bool changed, std::optional<Error>)>;

    virtual ~RemoteConfig() = default;

    virtual void setConfigSettings(const RemoteConfigSettings& settings) = 0;
    virtual RemoteConfigSettings configSettings() const = 0;
    virtual void fetch(FetchCompletion completion) = 0;
    // Makes the last fetched values the active ones.
    virtual void activate(ActivateCompletion completion) = 0;
    // The active value under `key`, as a string; absent when there is none.
    virtual std::optional<std::string> configValue(const std::string& key) const = 0;

    // The shared client: a LocalRemoteConfig over "remote-config.json" in the
    // user's config folder unless replaced. The app-services core must be
    // configured first; using it before stops the program.
    static std::shared_ptr<RemoteConfig> shared();
    // Replaces the shared client (nullptr goes back to the local one).
    static void setShared(std::shared_ptr<RemoteConfig> remoteConfig);
};

}  // namespace sdk
