#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/AdsScript.h"

namespace sdk {

// What the SDK reports once it has started. Nothing is ever not ready here:
// the local SDK has no mediation networks to wait for.
struct InitializationStatus {
    bool isReady = true;
};

// Settings that apply to every ad request.
class RequestConfiguration {
public:
    // The devices on which ads are served as test ads.
    const std::vector<std::string>& testDeviceIdentifiers() const { return testDeviceIdentifiers_; }
    void setTestDeviceIdentifiers(std::vector<std::string> identifiers);

private:
    friend class MobileAds;
    explicit RequestConfiguration(AdsRecord& record) : record_(&record) {}

    AdsRecord* record_;
    std::vector<std::string> testDeviceIdentifiers_;
};

// The ads SDK's shared instance. The SDK is local: it serves our own ads from
// the program itself and reaches no network. Its results come on the main
// queue, later than the call that asked for them.
class MobileAds {
public:
    using StartCompletion = std::function<void(const InitializationStatus&)>;

    static MobileAds& shared();
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    RequestConfiguration& requestConfiguration() { return requestConfiguration_; }

    // Starts the SDK; `completion` runs on the main queue once it has started.
    // May be called again: each call completes on its own.
    void start(StartCompletion completion);

    // ---- Test API ----
    // How the SDK answers from now on (loads read it when they are asked).
    AdsScript& script() { return script_; }
    // Every call so far.
    const AdsRecord& record() const { return record_; }
    // Back to what a user gets, with nothing recorded and no test devices.
    void resetForTesting();
    // ---- end of test API ----

private:
    MobileAds() = default;
    // The ads record their own loads and presentations.
    friend class FullScreenPresentingAd;

    AdsScript script_;
    AdsRecord record_;
    RequestConfiguration requestConfiguration_{record_};
};

}  // namespace sdk
