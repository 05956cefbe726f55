#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ns {

// Extra information carried by a notification.
using UserInfo = std::map<std::string, std::any>;

// One posted notification: its name, the object that posted it (may be
// empty) and its user info (absent when none was given).
struct Notification {
    using Name = std::string;

    Name name;
    std::shared_ptr<void> object;
    std::optional<UserInfo> userInfo;
};

// A notification centre: observers register for a name and, optionally, one
// sending object; a post calls every matching observer synchronously, on the
// posting thread, in the order the observers registered.
//
// Observers are held weakly. An observer that has been destroyed is never
// called again and its registrations are dropped, so a closed screen cannot be
// reached through a registration it forgot to remove. While a handler runs,
// the centre holds its observer alive, so the handler may use the observer
// through a plain pointer.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Registers `handler` for posts named `name` (any name when empty) from
    // `object` (any sender when empty). The centre keeps neither the observer
    // nor the object alive.
    void addObserver(const std::shared_ptr<void>& observer, const Notification::Name& name,
                     const std::shared_ptr<void>& object, Handler handler);

    // Removes every registration of `observer`.
    void removeObserver(const std::shared_ptr<void>& observer);
    // Removes the registrations of `observer` for `name` (all names when empty)
    // and `object` (all senders when empty).
    void removeObserver(const std::shared_ptr<void>& observer, const Notification::Name& name,
                        const std::shared_ptr<void>& object);

    // Delivers the notification to every matching observer before returning.
    void post(const Notification& notification);
    void post(const Notification::Name& name, const std::shared_ptr<void>& object = nullptr,
              std::optional<UserInfo> userInfo = std::nullopt);

private:
    struct Registration {
        std::weak_ptr<void> observer;
        Notification::Name name;
        std::weak_ptr<void> object;
        bool anyObject;
        std::shared_ptr<Handler> handler;
        std::shared_ptr<std::atomic<bool>> removed;
    };
    void removeMatching(const std::shared_ptr<void>& observer, const Notification::Name& name,
                        const std::shared_ptr<void>& object);
    // Moves the registrations that match out of the list (the caller holds the
    // lock and destroys them after releasing it).
    void takeMatching(std::vector<Registration>& taken, const std::function<bool(const Registration&)>& matches);

    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
};

}  // namespace ns
