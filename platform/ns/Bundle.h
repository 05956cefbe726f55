#pragma once

#include <optional>
#include <string>

namespace ns {

// The application bundle: the folder of the executable and its Resources.
// Resources are found relative to the running executable; a test program,
// which lives outside the bundle, finds it through QM_BUNDLE_DIR.
class Bundle {
public:
    static Bundle& main();

    // The Resources folder (no trailing slash).
    std::string resourcePath() const;
    // The path of Resources/<subdirectory>/<name>.<extension> when that file
    // exists; absent otherwise.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& extension,
                                               const std::string& subdirectory = {}) const;

    // Points the bundle at another Resources folder (tests that need a bundle
    // with pieces missing); an empty path goes back to the default.
    void setResourcePathForTesting(const std::string& path);

private:
    std::string overridePath_;
};

}  // namespace ns
