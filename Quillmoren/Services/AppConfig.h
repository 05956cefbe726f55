#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ns/URL.h"
#include "platform/ns/UserDefaults.h"

namespace quillmoren {

class AppRemoteConfig;

// The process-wide settings: the preference keys, the pacing of full-screen
// ads, the every-tap interstitial flag and the two banner addresses. The
// pacing interval and the flag live in memory only and start from their
// defaults at every launch; the remote settings override them.
class AppConfig {
public:
    // Made on first use; the app-services core must be configured before.
    static AppConfig& shared();

    // A settings object over `defaults`; with none, over the standard store
    // as it is at each use.
    explicit AppConfig(std::shared_ptr<ns::UserDefaults> defaults = nullptr);
    ~AppConfig();
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // Nothing reads it: the launch fetches through a reader of its own.
    std::shared_ptr<AppRemoteConfig> appRemoteConfig;
    static inline const std::string bannerURLKey = "bannerURL";
    static inline const std::string linkURLKey = "linkURL";
    static inline const std::string didPassOnboardingKey = "didPassOnboarding";
    // Seconds that must pass between two full-screen ads.
    double adExecutionInterval = 30.0;
    // Ask for an interstitial on every tool tap of the face, body and adjust bars.
    bool shouldShowInterstitialAdForEveryTap = false;
    static inline const std::string hasLaunchedBeforeKey = "hasLaunchedBeforeKey";
    static inline const std::string lastAdExecutionKey = "lastAdExecutionKey";

    // The stored address, when there is one and it forms a URL. Setting a
    // URL stores its text, setting nothing removes the key; either flushes.
    std::optional<ns::URL> bannerURL() const;
    void setBannerURL(const std::optional<ns::URL>& url);
    std::optional<ns::URL> linkURL() const;
    void setLinkURL(const std::optional<ns::URL>& url);

    // Whether a full-screen ad may be shown now: no ad recorded yet (or what
    // is stored is not a date), or at least adExecutionInterval seconds since.
    bool isAdExecutionAllowed() const;
    // Records now as the time of the last full-screen ad, and flushes.
    void markAdExecution();

    // Whether this copy was installed for testing: the main bundle's store
    // receipt URL exists and ends in "sandboxReceipt". The ad provider then
    // loads the test units. Only the URL is looked at, never the file.
    bool isSandboxReceipt() const;

    // The preference store this settings object reads and writes.
    ns::UserDefaults& defaults() const;

private:
    std::optional<ns::URL> url(const std::string& key) const;
    void setURL(const std::optional<ns::URL>& url, const std::string& key);

    std::shared_ptr<ns::UserDefaults> defaults_;
};

}  // namespace quillmoren
