/*
 * Tests ns::NotificationCenter. Each observer is registered with an owning shared_ptr, a name,
 * where an empty name matches every name, and an optional sender. post calls matching observers
 * synchronously, in the order they registered, passing the notification's object and optional
 * userInfo. Removing an observer, or destroying its owner, stops delivery, even in the middle of a
 * post. Handlers may post and register while they are being called. The fixture records each call
 * as "<tag>:<name>" in `calls`, and the expected orders are checked against that list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ns/NotificationCenter.h"

namespace {

struct Observer {
    std::string tag;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // Registers `observer` and records "<tag>:<name>" for each call.
    void observe(const std::shared_ptr<Observer>& observer, const std::string& name,
                 const std::shared_ptr<void>& object = nullptr) {
        // The handler captures a raw pointer rather than the shared_ptr, so registering does not
        // keep the observer alive. The destroyed-observer tests rely on the center never calling a
        // handler whose owner is gone; such a call would read through a dangling pointer.
        Observer* raw = observer.get();
        center.addObserver(observer, name, object,
                           [this, raw](const ns::Notification& n) { calls.push_back(raw->tag + ":" + n.name); });
    }

    ns::NotificationCenter center;
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderFilteredByNameAndSender) {
    auto sender = std::make_shared<int>(1);
    auto otherSender = std::make_shared<int>(2);
    auto a = std::make_shared<Observer>(Observer{"a"});
    auto b = std::make_shared<Observer>(Observer{"b"});
    auto c = std::make_shared<Observer>(Observer{"c"});
    auto d = std::make_shared<Observer>(Observer{"d"});
    // Delivery follows registration order, so c, a and d are called in that order.
    observe(c, "changed", sender);  // only this sender
    observe(a, "changed");          // any sender
    observe(b, "other");
    observe(d, "");                 // every name

    center.post("changed", sender);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:changed", "a:changed", "d:changed"}));

    calls.clear();
    // With otherSender, c's sender filter excludes it. With no sender, c is skipped as well.
    // "other" reaches b by name and d through the empty name.
    center.post("changed", otherSender);
    center.post("changed");  // no sender: only observers of any sender
    center.post("other", sender);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:changed", "d:changed", "a:changed", "d:changed", "b:other",
                                               "d:other"}));
}

TEST_F(NotificationCenterTest, CarriesObjectAndUserInfoAsPosted) {
    auto sender = std::make_shared<int>(7);
    auto observer = std::make_shared<Observer>();
    std::vector<ns::Notification> received;
    // `received` stores copies of each Notification.
    center.addObserver(observer, "n", nullptr, [&](const ns::Notification& n) { received.push_back(n); });

    center.post("n", sender);
    // userInfo is optional and is absent when post is given none. Its values are std::any, read
    // back here with any_cast<int>.
    center.post("n", sender, ns::UserInfo{{"count", 3}});
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].object, sender);
    EXPECT_FALSE(received[0].userInfo.has_value());
    ASSERT_TRUE(received[1].userInfo.has_value());
    EXPECT_EQ(std::any_cast<int>(received[1].userInfo->at("count")), 3);
}

TEST_F(NotificationCenterTest, RemovedOrDestroyedObserversAreNeverCalled) {
    auto sender = std::make_shared<int>(0);
    auto removedAll = std::make_shared<Observer>(Observer{"removedAll"});
    auto removedOne = std::make_shared<Observer>(Observer{"removedOne"});
    auto destroyed = std::make_shared<Observer>(Observer{"destroyed"});
    observe(removedAll, "x");
    observe(removedAll, "y");
    observe(removedOne, "x", sender);
    observe(removedOne, "y");
    observe(destroyed, "x");

    // Removing by owner alone drops both of removedAll's registrations. Removing by name and
    // sender drops only removedOne's "x" entry, so its "y" entry is still called. Resetting
    // `destroyed` drops its only owner, so its registration no longer fires.
    center.removeObserver(removedAll);
    center.removeObserver(removedOne, "x", sender);
    destroyed.reset();
    center.post("x", sender);
    center.post("y", sender);
    EXPECT_EQ(calls, std::vector<std::string>{"removedOne:y"});
}

TEST_F(NotificationCenterTest, AnObserverRemovedOrReleasedDuringAPostIsNotCalledLater) {
    auto first = std::make_shared<Observer>(Observer{"first"});
    auto removedLater = std::make_shared<Observer>(Observer{"removed"});
    auto releasedLater = std::make_shared<Observer>(Observer{"released"});
    // Both later observers already match this post. Removing one and releasing the other from
    // inside the first handler must still keep either from being called.
    center.addObserver(first, "n", nullptr, [&](const ns::Notification&) {
        calls.push_back("first");
        center.removeObserver(removedLater);
        releasedLater.reset();
    });
    observe(removedLater, "n");
    observe(releasedLater, "n");

    center.post("n");
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(NotificationCenterTest, HandlersMayPostAndRegisterWhileBeingCalled) {
    auto observer = std::make_shared<Observer>(Observer{"o"});
    auto late = std::make_shared<Observer>(Observer{"late"});
    center.addObserver(observer, "outer", nullptr, [&](const ns::Notification&) {
        calls.push_back("outer");
        // observe is called while "outer" is being posted, so `late` is not called for that post.
        observe(late, "outer");  // takes part from the next post on
        // The nested post runs synchronously, so "o:inner" is recorded before the outer handler
        // returns.
        center.post("inner");
    });
    observe(observer, "inner");

    center.post("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "o:inner"}));
}

}  // namespace
