#pragma once

#include <string>
#include <string_view>

namespace sdk {

// The kinds of full-screen ad the ads SDK serves.
enum class AdFormat { appOpen, interstitial, rewarded };

// What the ad screen calls the format ("App open ad", "Interstitial ad", "Rewarded ad").
std::string_view displayName(AdFormat format);

// Ad unit identifiers. A unit is named by 38 characters: the SDK's publisher
// prefix (11 characters), a 16-digit publisher account number, "/" and a
// 10-digit unit number, for example "sdk-ad-pub-0000000000000000/1000000002".
inline constexpr std::string_view adUnitPrefix = "sdk-ad-pub-";
bool isWellFormedAdUnitID(std::string_view identifier);

// The test units the SDK publishes, one per format: they always serve, and
// their ads say "Test ad".
std::string_view testAdUnitID(AdFormat format);
bool isTestAdUnitID(std::string_view identifier);

}  // namespace sdk
