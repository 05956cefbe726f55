#include "platform/ns/HomeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace ns {
namespace {

// An absolute folder other than the root folder, without trailing slashes.
std::optional<std::string> usableFolder(const char* path) {
    if (!path || path[0] != '/') return std::nullopt;
    std::string folder(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") return std::nullopt;
    return folder;
}

// The home the user database gives the real user; Qt's own answer falls back
// to "/" when $HOME is empty, so it is not asked.
std::optional<std::string> userDatabaseHome() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (std::size_t{1} << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || !found) return std::nullopt;
    return usableFolder(found->pw_dir);
}

std::optional<std::string> baseFolder(const char* variable, const char* underHome) {
    if (auto named = usableFolder(std::getenv(variable))) return named;
    if (auto home = homeFolder()) return *home + underHome;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> homeFolder() {
    if (auto home = usableFolder(std::getenv("HOME"))) return home;
    return userDatabaseHome();
}

std::optional<std::string> userConfigHome() {
    return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::optional<std::string> userCacheHome() {
    return baseFolder("XDG_CACHE_HOME", "/.cache");
}

}  // namespace ns
