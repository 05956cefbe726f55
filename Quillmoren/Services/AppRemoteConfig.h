#pragma once

#include <memory>

#include "platform/sdk/RemoteConfig.h"

namespace quillmoren {

class AppConfig;

// Fetches the remote settings once and copies four of them into the settings
// object: "interstitial_delay", "interstitial_tool", "banner" and "link".
// Values are applied on the main queue, whatever thread the client completes on.
//
// Must be owned by a std::shared_ptr: the client's completions hold it weakly.
class AppRemoteConfig : public std::enable_shared_from_this<AppRemoteConfig> {
public:
    // Applies to `config`, or to AppConfig::shared() when none is given.
    explicit AppRemoteConfig(std::shared_ptr<sdk::RemoteConfig> remoteConfig,
                             std::shared_ptr<AppConfig> config = nullptr);

    std::shared_ptr<sdk::RemoteConfig> remoteConfig;

    // Sets a minimum fetch interval of 0, fetches, and after a successful
    // fetch activates and applies the values. Returns at once.
    void fetch();

    // "interstitial_delay": a whole decimal number (optional sign, digits, in
    // the signed 64-bit range) becomes the ad interval; anything else is ignored.
    void applyInterstitialDelay();
    // "interstitial_tool": exactly "true" or "false" sets the every-tap flag.
    void applyInterstitialTool();
    // "banner": "0" or no value clears the banner address, a URL replaces it,
    // anything else leaves it.
    void applyBanner();
    // "link": a URL replaces the link address; no value or anything else clears it.
    void applyLink();

private:
    void applyRemoteValues();
    AppConfig& config() const;

    std::shared_ptr<AppConfig> config_;
};

}  // namespace quillmoren
