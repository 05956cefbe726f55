#pragma once

#include <functional>
#include <memory>

#include "platform/sdk/FullScreenAd.h"

namespace ui {
class ViewController;
}

namespace quillmoren {

class AppConfig;

// Loads full-screen ads ahead through the ads SDK, keeps at most one ready ad
// of each format (app-open, interstitial, rewarded) and shows interstitials
// on request, no more often than the pacing interval of the settings allows.
// It is the full-screen content delegate of every ad it loads. The three
// formats are handled alike, except that closing a rewarded ad records no
// pacing time. All calls come on the main thread.
//
// Must be owned by a std::shared_ptr: load completions hold it weakly.
class AdProvider : public sdk::FullScreenContentDelegate, public std::enable_shared_from_this<AdProvider> {
public:
    // Gets true when a shown ad has been closed, false when none was shown.
    using DismissHandler = std::function<void(bool)>;

    // Paces through `config`, or through AppConfig::shared() when none is
    // given. Loads nothing.
    explicit AdProvider(std::shared_ptr<AppConfig> config = nullptr);
    ~AdProvider() override;

    // The ready ad of each format (the interstitial also while it is shown).
    std::shared_ptr<sdk::AppOpenAd> appOpenAd;
    std::shared_ptr<sdk::InterstitialAd> interstitialAd;
    std::shared_ptr<sdk::RewardedAd> rewardedAd;
    // A load of the format is under way.
    bool isLoadingAppOpenAd = false;
    bool isLoadingInterstitialAd = false;
    bool isLoadingRewardedAd = false;
    // The completion of the format's presentation under way.
    DismissHandler dismissHandlerForAppOpenAd;
    DismissHandler dismissHandlerForInterstitialAd;
    DismissHandler dismissHandlerForRewardedAd;

    // Loads each format that is neither ready nor loading: app-open,
    // interstitial, rewarded.
    virtual void loadAll();
    // Loads one format unless it is ready or loading. The unit is chosen at
    // each load: the test unit when the settings report a sandbox receipt,
    // else the production unit.
    virtual void loadAppOpenAd();
    virtual void loadInterstitial();
    virtual void loadRewarded();
    // Shows the ready interstitial over `controller` when the pacing allows;
    // `completion` then runs once the ad is closed (true) or has failed to
    // show (false). Otherwise `completion` gets false before this returns:
    // within the interval the ad stays ready; with none ready a load starts
    // unless one is under way.
    virtual void showInterstitial(const std::shared_ptr<ui::ViewController>& controller,
                                  DismissHandler completion = {});

    // The ad was closed: an app-open or interstitial ad records the pacing
    // time; the format's next ad is loaded; its completion gets true.
    void adDidDismissFullScreenContent(sdk::FullScreenPresentingAd& ad) override;
    // The ad could not be shown: the next one is loaded, no pacing time is
    // recorded, and the format's completion gets false.
    void adDidFailToPresentFullScreenContent(sdk::FullScreenPresentingAd& ad, const sdk::Error& error) override;

private:
    template <class Ad>
    struct Format;
    template <class Ad>
    Format<Ad> format();
    template <class Step>
    void forFormatOf(const sdk::FullScreenPresentingAd& ad, Step step);

    template <class Ad>
    void load();
    template <class Ad>
    void endPresentation(bool dismissed);

    AppConfig& config() const;

    std::shared_ptr<AppConfig> config_;
};

}  // namespace quillmoren
