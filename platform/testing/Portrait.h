#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace qmtest {

// The public-domain portrait that tests and the effect pictures use: Debian's
// python-matplotlib-data installs it among matplotlib's sample data
// (scripts/setup installs the package).
inline constexpr const char* portraitPackage = "python-matplotlib-data";

// The portrait's path, or empty when the package is missing.
inline std::filesystem::path findPortrait() {
    namespace fs = std::filesystem;
    const fs::path sampleData[] = {"/usr/share/matplotlib/mpl-data/sample_data",
                                   "/usr/share/matplotlib/sample_data"};
    for (const auto& folder : sampleData) {
        const fs::path path = folder / "grace_hopper.jpg";
        std::error_code error;
        if (fs::is_regular_file(path, error)) return path;
    }
    return {};
}

// What a test that needs the portrait says when it is missing.
// (Appended in steps: GCC 12 warns wrongly of bounds on a chain of + here
// when the code is instrumented.)
inline std::string missingPortraitMessage() {
    std::string message = "the portrait grace_hopper.jpg is missing: install Debian's ";
    message += portraitPackage;
    message += " (scripts/setup does)";
    return message;
}

}  // namespace qmtest
