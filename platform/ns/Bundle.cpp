/*
 * Locates the Resources folder and the files inside it, and holds an optional store receipt path.
 * The default folder is worked out once: Resources beside the executable if that is a folder, else
 * Resources under a non-empty QM_BUNDLE_DIR, else the one beside the executable anyway. A
 * non-empty path set for testing replaces the default on every call.
 */
#include "platform/ns/Bundle.h"

#include <cstdlib>
#include <filesystem>

namespace ns {
namespace {

std::filesystem::path executableDirectory() {
    std::error_code error;
    // When /proc/self/exe cannot be read, the current folder stands in for the executable's
    // folder.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : exe.parent_path();
}

std::string defaultResourcePath() {
    const auto beside = executableDirectory() / "Resources";
    if (std::filesystem::is_directory(beside)) return beside.string();
    if (const char* bundle = std::getenv("QM_BUNDLE_DIR"); bundle && *bundle) {
        return (std::filesystem::path(bundle) / "Resources").string();
    }
    return beside.string();
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

std::string Bundle::resourcePath() const {
    if (!overridePath_.empty()) return overridePath_;
    // Because this is static, the environment and the folders are read only once per process.
    static const std::string path = defaultResourcePath();
    return path;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& extension,
                                                   const std::string& subdirectory) const {
    std::filesystem::path path(resourcePath());
    if (!subdirectory.empty()) path /= subdirectory;
    path /= extension.empty() ? name : name + "." + extension;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path.string();
}

void Bundle::setResourcePathForTesting(const std::string& path) { overridePath_ = path; }

// ---- Store receipt ----

std::optional<URL> Bundle::appStoreReceiptURL() const {
    if (!receiptPath_) return std::nullopt;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(*receiptPath_, error);
    // If making the path absolute fails, the path is used as it was given.
    return URL::fileURL(error ? *receiptPath_ : absolute.string());
}

void Bundle::setAppStoreReceiptPath(std::optional<std::string> path) {
    if (path && path->empty()) path.reset();
    receiptPath_ = std::move(path);
}

// ---- end of store receipt ----

}  // namespace ns
