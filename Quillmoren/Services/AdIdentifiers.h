#pragma once

#include <string_view>

namespace quillmoren {

// The advertising identifiers of this build. They are settings of the build
// (CMake cache entries), compiled in; the defaults are placeholders.
struct AdUnitIdentifiers {
    std::string_view production;
    // The ads SDK's test unit of the format.
    std::string_view test;
};

struct AdIdentifiers {
    // The device whose ads are served as test ads: 32 hexadecimal digits.
    static const std::string_view testDevice;
    static const AdUnitIdentifiers appOpen;
    static const AdUnitIdentifiers interstitial;
    static const AdUnitIdentifiers rewarded;
};

}  // namespace quillmoren
