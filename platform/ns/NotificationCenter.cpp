#include "platform/ns/NotificationCenter.h"

#include <algorithm>

namespace ns {
namespace {

// Two references name the same object when they share ownership; this also
// holds for an object that is already gone.
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const std::shared_ptr<void>& observer, const Notification::Name& name,
                                     const std::shared_ptr<void>& object, Handler handler) {
    if (!observer || !handler) return;
    std::vector<Registration> dropped;  // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    // Drop what dead observers left behind, so registrations never pile up.
    takeMatching(dropped, [](const Registration& r) { return r.observer.expired(); });
    registrations_.push_back(Registration{observer, name, object, object == nullptr,
                                          std::make_shared<Handler>(std::move(handler)),
                                          std::make_shared<std::atomic<bool>>(false)});
}

void NotificationCenter::removeObserver(const std::shared_ptr<void>& observer) {
    removeMatching(observer, {}, nullptr);
}

void NotificationCenter::removeObserver(const std::shared_ptr<void>& observer, const Notification::Name& name,
                                        const std::shared_ptr<void>& object) {
    removeMatching(observer, name, object);
}

void NotificationCenter::removeMatching(const std::shared_ptr<void>& observer, const Notification::Name& name,
                                        const std::shared_ptr<void>& object) {
    if (!observer) return;
    std::vector<Registration> dropped;
    std::lock_guard lock(mutex_);
    takeMatching(dropped, [&](const Registration& r) {
        return sameOwner(r.observer, observer) && (name.empty() || r.name == name) &&
               (!object || (!r.anyObject && sameOwner(r.object, object)));
    });
}

void NotificationCenter::takeMatching(std::vector<Registration>& taken,
                                      const std::function<bool(const Registration&)>& matches) {
    auto kept = std::stable_partition(registrations_.begin(), registrations_.end(),
                                      [&](const Registration& r) { return !matches(r); });
    for (auto it = kept; it != registrations_.end(); ++it) {
        // A post already under way must not call a registration removed meanwhile.
        *it->removed = true;
        taken.push_back(std::move(*it));
    }
    registrations_.erase(kept, registrations_.end());
}

void NotificationCenter::post(const Notification& notification) {
    struct Delivery {
        std::weak_ptr<void> observer;
        std::shared_ptr<Handler> handler;
        std::shared_ptr<std::atomic<bool>> removed;
    };
    std::vector<Delivery> deliveries;
    {
        std::vector<Registration> dropped;
        std::lock_guard lock(mutex_);
        takeMatching(dropped, [](const Registration& r) { return r.observer.expired(); });
        for (const Registration& r : registrations_) {
            if (!r.name.empty() && r.name != notification.name) continue;
            if (!r.anyObject && (!notification.object || !sameOwner(r.object, notification.object))) continue;
            deliveries.push_back({r.observer, r.handler, r.removed});
        }
    }
    // Handlers run without the lock: they may post, register or remove. Each
    // observer is checked again right before its call, as an earlier handler
    // may have removed or released it.
    for (const Delivery& delivery : deliveries) {
        auto observer = delivery.observer.lock();
        if (observer && !*delivery.removed) (*delivery.handler)(notification);
    }
}

void NotificationCenter::post(const Notification::Name& name, const std::shared_ptr<void>& object,
                              std::optional<UserInfo> userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

}  // namespace ns
