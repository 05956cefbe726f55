#include "Quillmoren/Services/AdProvider.h"

#include <string>
#include <typeinfo>
#include <utility>

#include "Quillmoren/Services/AdIdentifiers.h"
#include "Quillmoren/Services/AppConfig.h"

namespace quillmoren {

// What sets one format apart: its fields, its units and whether closing one
// of its ads records the pacing time.
template <class Ad>
struct AdProvider::Format {
    std::shared_ptr<Ad>& ad;
    bool& isLoading;
    DismissHandler& dismissHandler;
    const AdUnitIdentifiers& units;
    bool recordsPacingTime;
};

template <>
AdProvider::Format<sdk::AppOpenAd> AdProvider::format() {
    return {appOpenAd, isLoadingAppOpenAd, dismissHandlerForAppOpenAd, AdIdentifiers::appOpen, true};
}

template <>
AdProvider::Format<sdk::InterstitialAd> AdProvider::format() {
    return {interstitialAd, isLoadingInterstitialAd, dismissHandlerForInterstitialAd, AdIdentifiers::interstitial,
            true};
}

template <>
AdProvider::Format<sdk::RewardedAd> AdProvider::format() {
    return {rewardedAd, isLoadingRewardedAd, dismissHandlerForRewardedAd, AdIdentifiers::rewarded, false};
}

// The format of an ad is its exact type; an ad of any other type is none of ours.
template <class Step>
void AdProvider::forFormatOf(const sdk::FullScreenPresentingAd& ad, Step step) {
    const std::type_info& type = typeid(ad);
    if (type == typeid(sdk::AppOpenAd)) {
        step.template operator()<sdk::AppOpenAd>();
    } else if (type == typeid(sdk::InterstitialAd)) {
        step.template operator()<sdk::InterstitialAd>();
    } else if (type == typeid(sdk::RewardedAd)) {
        step.template operator()<sdk::RewardedAd>();
    }
}

AdProvider::AdProvider(std::shared_ptr<AppConfig> config) : config_(std::move(config)) {}

AdProvider::~AdProvider() = default;

AppConfig& AdProvider::config() const { return config_ ? *config_ : AppConfig::shared(); }

template <class Ad>
void AdProvider::load() {
    Format<Ad> f = format<Ad>();
    if (f.isLoading || f.ad) return;
    f.isLoading = true;
    const std::string unit(config().isSandboxReceipt() ? f.units.test : f.units.production);
    // A failed load leaves the slot empty; the error is not looked at and no
    // retry is scheduled: the next load step is the next attempt.
    Ad::load(unit, sdk::Request{}, [weak = weak_from_this()](std::shared_ptr<Ad> ad, std::optional<sdk::Error>) {
        const auto self = weak.lock();
        if (!self) return;
        Format<Ad> f = self->format<Ad>();
        f.ad = std::move(ad);
        if (f.ad) f.ad->setFullScreenContentDelegate(self);
        f.isLoading = false;
    });
}

void AdProvider::loadAll() {
    loadAppOpenAd();
    loadInterstitial();
    loadRewarded();
}

void AdProvider::loadAppOpenAd() { load<sdk::AppOpenAd>(); }
void AdProvider::loadInterstitial() { load<sdk::InterstitialAd>(); }
void AdProvider::loadRewarded() { load<sdk::RewardedAd>(); }

void AdProvider::showInterstitial(const std::shared_ptr<ui::ViewController>& controller, DismissHandler completion) {
    if (interstitialAd) {
        if (config().isAdExecutionAllowed()) {
            dismissHandlerForInterstitialAd = std::move(completion);
            // Held for the call: the ad may report back before it returns.
            const auto ad = interstitialAd;
            ad->present(controller);
        } else if (completion) {
            completion(false);
        }
        return;
    }
    if (!isLoadingInterstitialAd) loadInterstitial();
    if (completion) completion(false);
}

template <class Ad>
void AdProvider::endPresentation(bool dismissed) {
    Format<Ad> f = format<Ad>();
    if (dismissed && f.recordsPacingTime) config().markAdExecution();
    f.isLoading = false;
    f.ad.reset();
    load<Ad>();
    // Taken out before it runs, so that it runs once, and what it holds is
    // let go of even when nothing else is shown.
    if (DismissHandler handler = std::exchange(f.dismissHandler, nullptr)) handler(dismissed);
}

void AdProvider::adDidDismissFullScreenContent(sdk::FullScreenPresentingAd& ad) {
    const auto keepAlive = weak_from_this().lock();
    forFormatOf(ad, [this]<class Ad>() { endPresentation<Ad>(true); });
}

void AdProvider::adDidFailToPresentFullScreenContent(sdk::FullScreenPresentingAd& ad, const sdk::Error&) {
    const auto keepAlive = weak_from_this().lock();
    forFormatOf(ad, [this]<class Ad>() { endPresentation<Ad>(false); });
}

}  // namespace quillmoren
