/*
 * Keeps one process-wide analytics client behind a mutex, created lazily as a LocalAnalytics, and
 * a local client that appends event names under its own lock.
 */
#include "platform/sdk/Analytics.h"

namespace sdk {
namespace {
std::mutex sharedMutex;
std::shared_ptr<Analytics> sharedClient;
}  // namespace

std::shared_ptr<Analytics> Analytics::shared() {
    std::lock_guard lock(sharedMutex);
    // After setShared(nullptr) the next call lands here and makes a fresh LocalAnalytics, so
    // callers never get null.
    if (!sharedClient) sharedClient = std::make_shared<LocalAnalytics>();
    return sharedClient;
}

void Analytics::setShared(std::shared_ptr<Analytics> analytics) {
    std::lock_guard lock(sharedMutex);
    sharedClient = std::move(analytics);
}

void LocalAnalytics::logEvent(const std::string& name) {
    std::lock_guard lock(mutex_);
    events_.push_back(name);
}

std::vector<std::string> LocalAnalytics::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

}  // namespace sdk
