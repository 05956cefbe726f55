/*
 * Backs the local ads SDK: start records its time and the test devices then set, and completes on
 * the main queue after the script's delay; reset clears the script, the record and the test
 * devices.
 */
#include "platform/sdk/MobileAds.h"

#include "platform/ns/MainQueue.h"

namespace sdk {

std::vector<std::string> AdsRecord::loadedUnits(AdFormat format) const {
    std::vector<std::string> units;
    for (const auto& load : loads) {
        if (load.format == format) units.push_back(load.adUnitID);
    }
    return units;
}

void RequestConfiguration::setTestDeviceIdentifiers(std::vector<std::string> identifiers) {
    // The list is copied into the record before the move below; in the other order the record
    // would get an emptied list.
    record_->testDeviceLists.push_back(identifiers);
    testDeviceIdentifiers_ = std::move(identifiers);
}

MobileAds& MobileAds::shared() {
    static MobileAds instance;
    return instance;
}

void MobileAds::start(StartCompletion completion) {
    record_.starts.push_back({ns::Clock::now(), requestConfiguration_.testDeviceIdentifiers()});
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + script_.startDelay, [completion = std::move(completion)] {
        if (completion) completion(InitializationStatus{});
    });
}

void MobileAds::resetForTesting() {
    requestConfiguration_.testDeviceIdentifiers_.clear();
    script_ = AdsScript{};
    record_ = AdsRecord{};
}

}  // namespace sdk
