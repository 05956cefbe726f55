/*
 * Checks that a controller's will-layout and did-layout calls bracket each layout pass of its
 * current root view and are left out when nothing needs laying out. LayoutRecordingController
 * writes those two calls into the same shared log the base controller and the views write to, so
 * one log shows their order against the view's own layout. A view the controller no longer owns
 * still lays itself out but brings no controller calls with it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingController.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Window.h"

namespace {

using qmtest::Log;

// Writes the layout callbacks around its root view's own layout pass.
class LayoutRecordingController : public qmtest::RecordingController {
public:
    using RecordingController::RecordingController;
    void viewWillLayoutSubviews() override { log->push_back("will-layout"); }
    void viewDidLayoutSubviews() override { log->push_back("did-layout"); }
    // Set by the fixture right after construction to the same log given to the base, so all
    // entries land in one sequence.
    std::shared_ptr<Log> log;
};

class ControllerLayoutTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<LayoutRecordingController> root = [this] {
        auto controller = std::make_shared<LayoutRecordingController>("root", log);
        controller->log = log;
        return controller;
    }();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

TEST_F(ControllerLayoutTest, TheControllerHearsOfEachLayoutPassOfItsRootViewAroundIt) {
    window->setRootViewController(root);
    window->layoutIfNeeded();
    EXPECT_EQ(*log, (Log{"root viewDidLoad", "will-layout", "root layout 390x844", "did-layout"}));

    log->clear();
    // Nothing has been marked for layout since the last pass, so this pass is empty.
    window->layoutIfNeeded();  // nothing to lay out: no callbacks
    EXPECT_TRUE(log->empty());
    // Resizing the window marks it for layout again, and the root then lays out at 320 × 568.
    window->setFrame({0, 0, 320, 568});
    window->layoutIfNeeded();
    EXPECT_EQ(*log, (Log{"will-layout", "root layout 320x568", "did-layout"}));
}

TEST_F(ControllerLayoutTest, AViewThatIsNoLongerTheRootTellsTheControllerNothing) {
    auto old = root->view();
    auto replacement = std::make_shared<qmtest::LoggingView>("replacement", log);
    root->setView(replacement);
    auto host = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 100});
    host->addSubview(old);
    host->addSubview(replacement);
    log->clear();
    old->setNeedsLayout();
    replacement->setNeedsLayout();
    host->layoutIfNeeded();
    // The old view still lays out and logs under the controller's name, but the will and did calls
    // now wrap only the replacement's pass.
    EXPECT_EQ(*log, (Log{"root layout 0x0", "will-layout", "replacement layout 0x0", "did-layout"}));
}

}  // namespace
