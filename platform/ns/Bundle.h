#pragma once

#include <optional>
#include <string>

#include "platform/ns/URL.h"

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

    // ---- Store receipt ----
    // The URL of the store receipt of this copy of the program. A build
    // installed outside a store has none: the URL exists only once a path has
    // been set. Only the URL is made; the file need not exist.
    std::optional<URL> appStoreReceiptURL() const;
    // Sets the receipt's path (a relative one is taken from the current
    // folder); an absent or empty one removes it.
    void setAppStoreReceiptPath(std::optional<std::string> path);
    // ---- end of store receipt ----

private:
    std::string overridePath_;
    std::optional<std::string> receiptPath_;
};

}  // namespace ns
