#include "Quillmoren/Services/AppRemoteConfig.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "Quillmoren/Services/AppConfig.h"
#include "platform/ns/MainQueue.h"

namespace quillmoren {
namespace {

// An optional "+" or "-" followed by decimal digits only, within the signed
// 64-bit range.
std::optional<std::int64_t> parseWholeNumber(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Parsed with its sign so that the most negative value fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

}  // namespace

AppRemoteConfig::AppRemoteConfig(std::shared_ptr<sdk::RemoteConfig> remoteConfig, std::shared_ptr<AppConfig> config)
    : remoteConfig(std::move(remoteConfig)), config_(std::move(config)) {}

AppConfig& AppRemoteConfig::config() const { return config_ ? *config_ : AppConfig::shared(); }

void AppRemoteConfig::fetch() {
    if (!remoteConfig) return;
    sdk::RemoteConfigSettings settings;
    settings.minimumFetchInterval = 0;
    remoteConfig->setConfigSettings(settings);

    std::weak_ptr<AppRemoteConfig> weakSelf = weak_from_this();
    remoteConfig->fetch([weakSelf](sdk::RemoteConfigFetchStatus status, std::optional<sdk::Error>) {
        if (status != sdk::RemoteConfigFetchStatus::success) return;
        auto self = weakSelf.lock();
        if (!self) return;
        // The activation's changed flag and error are not looked at: whatever
        // the client now holds as active is applied.
        self->remoteConfig->activate([weakSelf](bool, std::optional<sdk::Error>) {
            // The client may complete on any thread; the settings are read on
            // the main thread, so they are written there.
            ns::MainQueue::shared().async([weakSelf] {
                if (auto self = weakSelf.lock()) self->applyRemoteValues();
            });
        });
    });
}

void AppRemoteConfig::applyRemoteValues() {
    applyInterstitialDelay();
    applyInterstitialTool();
    applyBanner();
    applyLink();
}

void AppRemoteConfig::applyInterstitialDelay() {
    auto text = remoteConfig->configValue("interstitial_delay");
    if (!text) return;
    if (auto seconds = parseWholeNumber(*text)) config().adExecutionInterval = static_cast<double>(*seconds);
}

void AppRemoteConfig::applyInterstitialTool() {
    auto text = remoteConfig->configValue("interstitial_tool");
    if (text == "true") {
        config().shouldShowInterstitialAdForEveryTap = true;
    } else if (text == "false") {
        config().shouldShowInterstitialAdForEveryTap = false;
    }
}

void AppRemoteConfig::applyBanner() {
    auto text = remoteConfig->configValue("banner");
    if (!text || *text == "0") {
        config().setBannerURL(std::nullopt);
    } else if (auto url = ns::URL::fromString(*text)) {
        config().setBannerURL(url);
    }
}

void AppRemoteConfig::applyLink() {
    auto text = remoteConfig->configValue("link");
    config().setLinkURL(text ? ns::URL::fromString(*text) : std::nullopt);
}

}  // namespace quillmoren
