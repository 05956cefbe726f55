/*
 * Keeps the settings in one preference store, the injected one or else the standard one: addresses
 * as their text, the last ad time as a date, and each write flushed at once. Pacing compares that
 * date with the in-memory interval; sandbox status comes from the main bundle's receipt URL.
 */
#include "Quillmoren/Services/AppConfig.h"

#include "Quillmoren/Services/AppRemoteConfig.h"
#include "platform/ns/Bundle.h"
#include "platform/ns/Date.h"
#include "platform/sdk/RemoteConfig.h"

namespace quillmoren {

AppConfig& AppConfig::shared() {
    // Thread-safe one-time creation; lives for the whole run.
    static AppConfig* const instance = new AppConfig();
    return *instance;
}

// The remote reader is created here over the shared remote client, at every construction.
AppConfig::AppConfig(std::shared_ptr<ns::UserDefaults> defaults)
    : appRemoteConfig(std::make_shared<AppRemoteConfig>(sdk::RemoteConfig::shared())),
      defaults_(std::move(defaults)) {}

AppConfig::~AppConfig() = default;

ns::UserDefaults& AppConfig::defaults() const {
    if (defaults_) return *defaults_;
    return *ns::UserDefaults::standard();
}

std::optional<ns::URL> AppConfig::url(const std::string& key) const {
    auto text = defaults().string(key);
    if (!text) return std::nullopt;
    // Stored text that does not form a URL yields nothing, as if the key were unset.
    return ns::URL::fromString(*text);
}

void AppConfig::setURL(const std::optional<ns::URL>& url, const std::string& key) {
    if (url) {
        defaults().set(url->absoluteString(), key);
    } else {
        defaults().removeObject(key);
    }
    defaults().synchronize();
}

std::optional<ns::URL> AppConfig::bannerURL() const { return url(bannerURLKey); }
void AppConfig::setBannerURL(const std::optional<ns::URL>& url) { setURL(url, bannerURLKey); }
std::optional<ns::URL> AppConfig::linkURL() const { return url(linkURLKey); }
void AppConfig::setLinkURL(const std::optional<ns::URL>& url) { setURL(url, linkURLKey); }

bool AppConfig::isAdExecutionAllowed() const {
    auto last = defaults().date(lastAdExecutionKey);
    if (!last) return true;
    // Example: with the interval at 30, an ad recorded 29 seconds ago gives false, and one 30
    // seconds ago gives true.
    return ns::Date().timeIntervalSince(*last) >= adExecutionInterval;
}

void AppConfig::markAdExecution() {
    defaults().set(ns::Date(), lastAdExecutionKey);
    defaults().synchronize();
}

bool AppConfig::isSandboxReceipt() const {
    const auto receipt = ns::Bundle::main().appStoreReceiptURL();
    // Only the last path component of the URL is compared.
    return receipt && receipt->lastPathComponent() == "sandboxReceipt";
}

}  // namespace quillmoren
