#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/ns/Clock.h"
#include "platform/sdk/AdUnit.h"
#include "platform/sdk/Error.h"

namespace sdk {

// How the local ads SDK answers, format by format. The defaults are what a
// user gets: every load succeeds after a short delay and every ad shows.
struct AdFormatScript {
    ns::TimeInterval loadDelay = 0.5;
    // Set: every load of the format fails with this error (no ad to serve).
    std::optional<Error> loadError;
    // Every presentation of the format fails, in the turn after it is asked.
    bool presentationFails = false;
};

struct AdsScript {
    // How long after start() its completion runs.
    ns::TimeInterval startDelay = 0.2;
    std::array<AdFormatScript, 3> formats;

    AdFormatScript& operator[](AdFormat format) { return formats[static_cast<std::size_t>(format)]; }
    const AdFormatScript& operator[](AdFormat format) const { return formats[static_cast<std::size_t>(format)]; }
};

// Every call made to the local ads SDK, in order, with the clock time.
struct AdsRecord {
    struct Start {
        ns::TimeInterval time;
        // The request configuration's test devices when start() was called.
        std::vector<std::string> testDeviceIdentifiers;
    };
    struct Load {
        ns::TimeInterval time;
        AdFormat format;
        std::string adUnitID;
    };
    struct Presentation {
        ns::TimeInterval time;
        AdFormat format;
        std::string adUnitID;
    };

    std::vector<Start> starts;
    // Each list of test-device identifiers set on the request configuration.
    std::vector<std::vector<std::string>> testDeviceLists;
    std::vector<Load> loads;
    // Every present(from:) call, whether it showed the ad or failed.
    std::vector<Presentation> presentations;

    // The unit identifiers loaded for one format, in order.
    std::vector<std::string> loadedUnits(AdFormat format) const;
};

}  // namespace sdk
