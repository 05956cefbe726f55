/*
 * Checks that ns::sharedSelf and ns::weakSelf, called from a class derived from an
 * enable_shared_from_this base, return pointers typed as Derived. This holds whether they are
 * given a Derived* or a Base*, and they must not add lasting ownership. For an object that no
 * shared_ptr owns, the weak form is expired.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ns/SharedSelf.h"

namespace {

struct Base : std::enable_shared_from_this<Base> {
    virtual ~Base() = default;
};

struct Derived : Base {
    std::shared_ptr<Derived> shared() { return ns::sharedSelf(this); }
    std::weak_ptr<Derived> weak() { return ns::weakSelf(this); }
    std::shared_ptr<Derived> sharedFromBase() { return ns::sharedSelf<Derived>(static_cast<Base*>(this)); }
};

TEST(SharedSelfTest, GivesTheOwnedObjectAsItsOwnTypeAndNothingWeakWhenUnowned) {
    const auto owned = std::make_shared<Derived>();
    EXPECT_EQ(owned->shared(), owned);
    EXPECT_EQ(owned->sharedFromBase(), owned);
    EXPECT_EQ(owned->weak().lock(), owned);
    // A count of 1 after the three calls shows that each returned pointer was released and none
    // was kept inside the object.
    EXPECT_EQ(owned.use_count(), 1) << "no pointer of its own kept";

    Derived unowned;
    // The object lives on the stack and has no owner, so weakSelf gives an expired pointer instead
    // of failing.
    EXPECT_TRUE(unowned.weak().expired());
}

}  // namespace
