#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/AdUnit.h"
#include "platform/sdk/Error.h"

namespace ui {
class ViewController;
}

namespace sdk {

class FullScreenPresentingAd;

// An ad request with no parameters (the default request).
struct Request {};

// Told what becomes of an ad's full-screen presentation. Both calls come on
// the main queue.
class FullScreenContentDelegate {
public:
    virtual ~FullScreenContentDelegate() = default;
    // The ad was closed and its screen is gone.
    virtual void adDidDismissFullScreenContent(FullScreenPresentingAd& ad) { (void)ad; }
    // The ad could not be shown.
    virtual void adDidFailToPresentFullScreenContent(FullScreenPresentingAd& ad, const Error& error) {
        (void)ad;
        (void)error;
    }
};

// A loaded full-screen ad of one unit. It shows as a screen of its own,
// presented full screen over a controller; its delegate, held weakly, hears
// how that ended.
class FullScreenPresentingAd : public std::enable_shared_from_this<FullScreenPresentingAd> {
public:
    virtual ~FullScreenPresentingAd() = default;
    FullScreenPresentingAd(const FullScreenPresentingAd&) = delete;
    FullScreenPresentingAd& operator=(const FullScreenPresentingAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitID() const { return adUnitID_; }

    std::shared_ptr<FullScreenContentDelegate> fullScreenContentDelegate() const { return delegate_.lock(); }
    void setFullScreenContentDelegate(std::weak_ptr<FullScreenContentDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Shows the ad full screen over `controller`. When it cannot be shown
    // (the controller is in no window or already presents something), the
    // delegate hears so in a later turn of the main queue.
    void present(const std::shared_ptr<ui::ViewController>& controller);

protected:
    FullScreenPresentingAd(AdFormat format, std::string adUnitID)
        : format_(format), adUnitID_(std::move(adUnitID)) {}

    // Loads an ad of `Ad`'s format: the completion gets the ad, or an error
    // (a malformed unit identifier, or no ad to serve), on the main queue
    // after the format's load delay.
    template <class Ad>
    static void loadAd(const std::string& adUnitID, std::function<void(std::shared_ptr<Ad>, std::optional<Error>)> completion) {
        scheduleLoad(Ad::adFormat, adUnitID, [adUnitID, completion = std::move(completion)](std::optional<Error> error) {
            if (!completion) return;
            if (error) {
                completion(nullptr, std::move(error));
            } else {
                completion(std::shared_ptr<Ad>(new Ad(adUnitID)), std::nullopt);
            }
        });
    }

private:
    static void scheduleLoad(AdFormat format, const std::string& adUnitID,
                             std::function<void(std::optional<Error>)> finish);
    void failToPresent(Error error);

    AdFormat format_;
    std::string adUnitID_;
    std::weak_ptr<FullScreenContentDelegate> delegate_;
};

// An ad shown when the app opens or comes back.
class AppOpenAd final : public FullScreenPresentingAd {
public:
    static constexpr AdFormat adFormat = AdFormat::appOpen;
    using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<Error>)>;
    static void load(const std::string& adUnitID, const Request& request, LoadCompletion completion);

private:
    friend class FullScreenPresentingAd;
    explicit AppOpenAd(std::string adUnitID) : FullScreenPresentingAd(adFormat, std::move(adUnitID)) {}
};

// An ad shown between two steps of the flow.
class InterstitialAd final : public FullScreenPresentingAd {
public:
    static constexpr AdFormat adFormat = AdFormat::interstitial;
    using LoadCompletion = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<Error>)>;
    static void load(const std::string& adUnitID, const Request& request, LoadCompletion completion);

private:
    friend class FullScreenPresentingAd;
    explicit InterstitialAd(std::string adUnitID) : FullScreenPresentingAd(adFormat, std::move(adUnitID)) {}
};

// An ad the user watches for a reward.
class RewardedAd final : public FullScreenPresentingAd {
public:
    static constexpr AdFormat adFormat = AdFormat::rewarded;
    using LoadCompletion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<Error>)>;
    static void load(const std::string& adUnitID, const Request& request, LoadCompletion completion);

private:
    friend class FullScreenPresentingAd;
    explicit RewardedAd(std::string adUnitID) : FullScreenPresentingAd(adFormat, std::move(adUnitID)) {}
};

}  // namespace sdk
