/*
 * Tests that AdViewController embeds a child controller in its top view and keeps a fixed-height
 * strip along the bottom of the window. The fixture makes the container a window's root at a
 * chosen size and set of safe-area insets, then runs the harness until idle so layout has finished
 * before any check. Rects are compared in window coordinates. A size-noting child keeps the size
 * it had at its first layout pass, so a test can show it was never laid out at a wrong size first.
 * A container decoded from an archive builds its views but has no child.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/App/AdViewController.h"
#include "platform/ns/Coder.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// A child that notes the size of its view at its first layout pass.
class SizeNotingController : public ui::ViewController {
public:
    void viewDidLayoutSubviews() override {
        // Only the first pass is kept. Later passes leave the optional as it is, so it holds the
        // earliest size the child saw.
        if (!firstLayoutSize) firstLayoutSize = view()->bounds().size;
    }
    std::optional<cg::Size> firstLayoutSize;
};

class AdViewControllerTest : public qmtest::HarnessTest {
protected:
    void show(cg::Size size, ui::EdgeInsets insets) {
        // The insets go on the screen before the window exists, so the very first layout pass
        // already sees them.
        ui::Screen::main().setSafeAreaInsets(insets);
        window = std::make_shared<ui::Window>(cg::Rect{{0, 0}, size});
        window->setRootViewController(container);
        window->makeKeyAndVisible();
        // Lets every queued layout pass and pending task run, so the frames read afterwards are
        // final.
        harness.runUntilIdle();
    }
    // The null target stands for the window, so views at different depths can be compared against
    // the same rects.
    cg::Rect inWindow(const ui::View& view) const { return view.convertTo(view.bounds(), nullptr); }

    std::shared_ptr<SizeNotingController> child = std::make_shared<SizeNotingController>();
    // Built with its child when the fixture is made, before any window or view exists; the first
    // test relies on that.
    std::shared_ptr<AdViewController> container = std::make_shared<AdViewController>(child);
    std::shared_ptr<ui::Window> window;
};

TEST_F(AdViewControllerTest, TheChildIsEmbeddedBeforeTheContainersViewExists) {
    EXPECT_FALSE(container->isViewLoaded());
    EXPECT_EQ(container->rootViewController, child);
    ASSERT_EQ(container->children().size(), 1u);
    EXPECT_EQ(container->children()[0], child);
    EXPECT_EQ(child->parent(), container.get());
    EXPECT_EQ(child->view()->superview(), container->topView.get());
    EXPECT_FALSE(container->constraintForHeight);  // made when the view loads
}

TEST_F(AdViewControllerTest, TheStripLiesAlongTheVeryBottomBelowTheSafeArea) {
    show({390, 844}, {47, 0, 34, 0});
    // On an 844-point-high window the 30-point strip starts at 814. The 34-point bottom inset does
    // not lift it off the very bottom.
    qmtest::expectNear(inWindow(*container->bottomView), {0, 814, 390, 30});
    qmtest::expectNear(inWindow(*container->topView), {0, 0, 390, 814});
    qmtest::expectNear(inWindow(*child->view()), {0, 0, 390, 814});
    ASSERT_TRUE(container->constraintForHeight);
    EXPECT_EQ(container->constraintForHeight->constant(), AdViewController::stripHeight);
    EXPECT_EQ(container->bottomView->backgroundColor(), ui::AssetCatalog::color("app_fgColor"));
    EXPECT_TRUE(container->bottomView->subviews().empty());
    // The child's safe area ends at the window's, which the strip mostly covers.
    EXPECT_EQ(child->view()->safeAreaInsets(), (ui::EdgeInsets{47, 0, 4, 0}));
}

TEST_F(AdViewControllerTest, TheChildFillsTheTopViewAtEverySizeFromItsFirstLayout) {
    // The child and container are rebuilt on each pass, so firstLayoutSize starts empty for every
    // size.
    for (const cg::Size size : {cg::Size{390, 844}, cg::Size{320, 568}, cg::Size{430, 932}}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        child = std::make_shared<SizeNotingController>();
        container = std::make_shared<AdViewController>(child);
        show(size, {});
        // For example, 320 x 568 gives {0, 0, 320, 538}: the strip's 30 points come off the
        // height.
        const cg::Rect expected{0, 0, size.width, size.height - 30};
        qmtest::expectNear(inWindow(*container->topView), expected);
        qmtest::expectNear(inWindow(*child->view()), expected);
        ASSERT_TRUE(child->firstLayoutSize);
        EXPECT_EQ(*child->firstLayoutSize, expected.size);
    }
    // And when the window changes size later.
    window->setFrame({0, 0, 375, 667});
    // Forces the layout that the frame change asked for, so the child's frame is current: 667 - 30
    // = 637.
    window->layoutIfNeeded();
    qmtest::expectNear(inWindow(*child->view()), {0, 0, 375, 637});
}

TEST_F(AdViewControllerTest, FromAnArchiveItIsBuiltWithoutAChild) {
    // An empty coder, so nothing is decoded beyond what the constructor builds.
    const ns::Coder coder;
    AdViewController decoded(coder);
    EXPECT_FALSE(decoded.rootViewController);
    EXPECT_TRUE(decoded.children().empty());
    ASSERT_TRUE(decoded.topView && decoded.bottomView && decoded.eventProvider);
    EXPECT_TRUE(decoded.topView->subviews().empty());
}

}  // namespace
}  // namespace qmtest
