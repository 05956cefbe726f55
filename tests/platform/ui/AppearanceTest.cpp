/*
 * Records the order of view controller lifecycle calls in one shared log, through
 * RecordingController, which logs entries such as "name will-appear" and "name layout WxH". The
 * tests cover showing a window's root, swapping the root for a new one, and containers that either
 * pass appearance on to their children themselves or forward it only to the children they choose.
 * The expected logs show that a view loads before it appears and that layout comes between
 * will-appear and did-appear.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingController.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Window.h"

namespace {

using qmtest::Log;
using qmtest::RecordingController;

class AppearanceTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return std::make_shared<RecordingController>(name, log);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

// Setting the root loads its view at once, even before the window is shown. The second
// makeKeyAndVisible adds nothing, and layout uses the full 390 × 844 window.
TEST_F(AppearanceTest, TheRootAppearsWhenTheWindowIsShownLaidOutAtTheWindowsSize) {
    auto root = make("root");
    window->setRootViewController(root);
    EXPECT_EQ(*log, (Log{"root viewDidLoad"}));
    window->makeKeyAndVisible();
    window->makeKeyAndVisible();
    EXPECT_EQ(*log, (Log{"root viewDidLoad", "root will-appear", "root layout 390x844", "root did-appear"}));
    EXPECT_TRUE(window->isShown());
}

// The inner scope drops the test's references, so the window is the only owner of the first root
// and of the controller it presents.
TEST_F(AppearanceTest, ANewRootReplacesTheOldAtOnceAndTheOldOneGoes) {
    std::weak_ptr<ui::ViewController> oldRoot;
    std::weak_ptr<ui::ViewController> oldPresented;
    {
        auto first = make("first");
        auto presented = make("covering");
        presented->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        oldRoot = first;
        oldPresented = presented;
        window->setRootViewController(first);
        window->makeKeyAndVisible();
        ASSERT_TRUE(first->present(presented, false));
        qmtest::finishTransitions(harness, *window);
    }
    auto overlay = std::make_shared<ui::View>(window->bounds());
    window->addSubview(overlay);
    log->clear();

    auto second = make("second");
    window->setRootViewController(second);
    // Only the presented controller logs its disappearance; the new root loads, lays out and
    // appears at once, and the old pair is released.
    EXPECT_EQ(*log, (Log{"covering will-disappear", "covering did-disappear", "second viewDidLoad",
                         "second will-appear", "second layout 390x844", "second did-appear"}));
    EXPECT_TRUE(oldRoot.expired());
    EXPECT_TRUE(oldPresented.expired());
    // The new root's view replaces the old one at the bottom, and the overlay added above it stays
    // on top.
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{second->view(), overlay}));
    EXPECT_FALSE(window->isIgnoringTouches());
}

TEST_F(AppearanceTest, AContainerPassesItsAppearanceOnToItsChildren) {
    auto box = make("box");
    auto child = make("child");
    auto leaf = make("leaf");
    box->addChild(child);
    child->didMove(box.get());
    child->addChild(leaf);
    EXPECT_EQ(child->parent(), box.get());
    EXPECT_EQ(box->children(), (std::vector<std::shared_ptr<ui::ViewController>>{child}));
    window->setRootViewController(box);
    log->clear();

    window->makeKeyAndVisible();
    // Each child's view loads only when its parent appears. Every will-appear comes before the
    // box's layout, and did-appear then runs from the parent down.
    EXPECT_EQ(*log, (Log{"box will-appear", "child viewDidLoad", "child will-appear", "leaf viewDidLoad",
                         "leaf will-appear", "box layout 390x844", "box did-appear", "child did-appear",
                         "leaf did-appear"}));

    log->clear();
    child->willMove(nullptr);
    child->removeFromParent();
    EXPECT_EQ(*log, (Log{"child will-move none", "child did-move none"}));
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(box->children().empty());

    // A child moved to another container leaves the first one.
    auto other = make("other");
    // Adding leaf to box takes it out of child's children.
    box->addChild(leaf);
    EXPECT_EQ(leaf->parent(), box.get());
    EXPECT_TRUE(child->children().empty());
    log->clear();
    other->addChild(box);
    // other->addChild(box) logs box's will-move, and box->addChild(other) is refused, since other
    // already contains box; other keeps no parent.
    box->addChild(other);  // a container cannot go inside what it contains
    EXPECT_EQ(*log, (Log{"box will-move other"}));
    EXPECT_EQ(other->parent(), nullptr);
}

// Like a navigation controller: only the last child takes part in the
// appearance, called by the container itself.
class TopChildOnly : public RecordingController {
public:
    using RecordingController::RecordingController;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    // children().back() needs at least one child, and only that last child gets the appearance
    // calls, which this override sends itself.
    void viewWillAppear(bool animated) override {
        RecordingController::viewWillAppear(animated);
        children().back()->beginAppearanceTransition(true, animated);
    }
    void viewDidAppear(bool animated) override {
        RecordingController::viewDidAppear(animated);
        children().back()->endAppearanceTransition();
    }
};

// "below" neither loads nor appears; only "top" does, and its did-appear follows the stack's.
TEST_F(AppearanceTest, AContainerThatForwardsByHandChoosesWhichChildrenAppear) {
    auto stack = std::make_shared<TopChildOnly>("stack", log);
    stack->addChild(make("below"));
    stack->addChild(make("top"));
    window->setRootViewController(stack);
    log->clear();
    window->makeKeyAndVisible();
    EXPECT_EQ(*log, (Log{"stack will-appear", "top viewDidLoad", "top will-appear", "stack layout 390x844",
                         "stack did-appear", "top did-appear"}));
}

}  // namespace
