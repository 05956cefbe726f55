/*
 * Holds the process-wide remote-configuration client behind one mutex. shared() builds a
 * LocalRemoteConfig on first use, and only once the app-services core is configured. setShared
 * swaps in another client, or nullptr, so that the next shared() builds a fresh local one.
 */
#include "platform/sdk/RemoteConfig.h"

#include <mutex>

#include "platform/ns/FatalError.h"
#include "platform/ns/UserDefaults.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/LocalRemoteConfig.h"

namespace sdk {
namespace {
std::mutex sharedMutex;
std::shared_ptr<RemoteConfig> sharedClient;
}  // namespace

std::shared_ptr<RemoteConfig> RemoteConfig::shared() {
    if (!AppServices::isConfigured()) {
        ns::fatalError("The app-services core must be configured before the remote configuration is used");
    }
    std::lock_guard lock(sharedMutex);
    if (!sharedClient) {
        // Without a home folder there is no file to read: no remote settings.
        sharedClient =
            std::make_shared<LocalRemoteConfig>(ns::userConfigFile("remote-config.json").value_or(""));
    }
    return sharedClient;
}

void RemoteConfig::setShared(std::shared_ptr<RemoteConfig> remoteConfig) {
    std::lock_guard lock(sharedMutex);
    sharedClient = std::move(remoteConfig);
}

}  // namespace sdk
