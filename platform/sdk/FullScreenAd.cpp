/*
 * Connects loaded ads to the shared MobileAds script and record. scheduleLoad records a load and
 * settles its outcome. present records a presentation and shows an AdScreen. Failures reach the
 * ad's delegate in a later main-queue turn.
 */
#include "platform/sdk/FullScreenAd.h"

#include "platform/ns/MainQueue.h"
#include "platform/sdk/AdScreen.h"
#include "platform/sdk/MobileAds.h"

namespace sdk {

void FullScreenPresentingAd::scheduleLoad(AdFormat format, const std::string& adUnitID,
                                          std::function<void(std::optional<Error>)> finish) {
    auto& ads = MobileAds::shared();
    const ns::TimeInterval now = ns::Clock::now();
    ads.record_.loads.push_back({now, format, adUnitID});
    // The outcome is settled when the load is asked for, as a server would
    // settle it when the request reaches it.
    const AdFormatScript& script = ads.script()[format];
    std::optional<Error> error = script.loadError;
    // A malformed unit identifier fails the load even when the script would serve, and the failure
    // still waits out the script's load delay.
    if (!isWellFormedAdUnitID(adUnitID)) error = Error{"Invalid ad unit identifier: \"" + adUnitID + "\""};
    ns::MainQueue::shared().asyncAfter(now + script.loadDelay,
                                       [finish = std::move(finish), error] { finish(error); });
}

void FullScreenPresentingAd::present(const std::shared_ptr<ui::ViewController>& controller) {
    auto& ads = MobileAds::shared();
    // Every call is recorded, whether it shows the ad or fails.
    ads.record_.presentations.push_back({ns::Clock::now(), format_, adUnitID_});
    if (ads.script()[format_].presentationFails) {
        failToPresent(Error{"The ad could not be shown"});
        return;
    }
    // shared_from_this needs the ad to be owned by a shared_ptr, as FormatAd::load creates it.
    const auto screen = std::make_shared<AdScreen>(shared_from_this());
    if (!screen->presentOver(controller)) {
        failToPresent(Error{"The ad could not be shown: the controller is in no window or already presents a screen"});
    }
}

void FullScreenPresentingAd::failToPresent(Error error) {
    // The ad is kept alive until its delegate has heard.
    ns::MainQueue::shared().async([ad = shared_from_this(), error = std::move(error)] {
        if (auto delegate = ad->fullScreenContentDelegate()) delegate->adDidFailToPresentFullScreenContent(*ad, error);
    });
}

}  // namespace sdk
