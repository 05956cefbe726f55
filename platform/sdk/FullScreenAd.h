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

    // Asks the SDK for an ad of `format`: `finish` gets no error, or why
    // there is no ad (a malformed unit identifier, or none to serve), on the
    // main queue after the format's load delay.
    static void scheduleLoad(AdFormat format, const std::string& adUnitID,
                             std::function<void(std::optional<Error>)> finish);

private:
    void failToPresent(Error error);

    AdFormat format_;
    std::string adUnitID_;
    std::weak_ptr<FullScreenContentDelegate> delegate_;
};

// A full-screen ad of one format. Each format is a type of its own, so an ad's
// type tells its format.
template <AdFormat Format>
class FormatAd final : public FullScreenPresentingAd {
public:
    static constexpr AdFormat adFormat = Format;
    using LoadCompletion = std::function<void(std::shared_ptr<FormatAd>, std::optional<Error>)>;

    // Loads an ad of the unit with `request`: the completion gets the ad, or
    // an error, later on the main queue.
    static void load(const std::string& adUnitID, const Request& request, LoadCompletion completion) {
        (void)request;
        scheduleLoad(Format, adUnitID, [adUnitID, completion = std::move(completion)](std::optional<Error> error) {
            if (!completion) return;
            if (error) {
                completion(nullptr, std::move(error));
            } else {
                completion(std::shared_ptr<FormatAd>(new FormatAd(adUnitID)), std::nullopt);
            }
        });
    }

private:
    explicit FormatAd(std::string adUnitID) : FullScreenPresentingAd(Format, std::move(adUnitID)) {}
};

// An ad shown when the app opens or comes back.
using AppOpenAd = FormatAd<AdFormat::appOpen>;
// An ad shown between two steps of the flow.
using InterstitialAd = FormatAd<AdFormat::interstitial>;
// An ad the user watches for a reward.
using RewardedAd = FormatAd<AdFormat::rewarded>;

}  // namespace sdk
