/*
 * Holds the format names shown to users and the SDK's test ad unit IDs, and checks the shape of an
 * ad unit ID.
 */
#include "platform/sdk/AdUnit.h"

#include <algorithm>

namespace sdk {
namespace {

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr std::string_view testUnits[] = {
    "sdk-ad-pub-0000000000000000/1000000001",
    "sdk-ad-pub-0000000000000000/1000000002",
    "sdk-ad-pub-0000000000000000/1000000003",
};

}  // namespace

std::string_view displayName(AdFormat format) {
    switch (format) {
        case AdFormat::appOpen: return "App open ad";
        case AdFormat::interstitial: return "Interstitial ad";
        case AdFormat::rewarded: return "Rewarded ad";
    }
    return "Ad";
}

bool isWellFormedAdUnitID(std::string_view identifier) {
    constexpr std::size_t accountDigits = 16;
    constexpr std::size_t unitDigits = 10;
    // The length is checked first, so the slicing and the '/' index below stay in range. A valid
    // ID is the prefix, then 16 digits, a slash and 10 digits: 27 characters past the prefix.
    if (identifier.size() != adUnitPrefix.size() + accountDigits + 1 + unitDigits) return false;
    if (!identifier.starts_with(adUnitPrefix)) return false;
    identifier.remove_prefix(adUnitPrefix.size());
    return allDigits(identifier.substr(0, accountDigits)) && identifier[accountDigits] == '/' &&
           allDigits(identifier.substr(accountDigits + 1));
}

// Indexes the table by the format's integer value, so the order of the entries must follow the
// enum's order.
std::string_view testAdUnitID(AdFormat format) { return testUnits[static_cast<int>(format)]; }

bool isTestAdUnitID(std::string_view identifier) {
    return std::find(std::begin(testUnits), std::end(testUnits), identifier) != std::end(testUnits);
}

}  // namespace sdk
