/*
 * Checks the base screen class: its view is loaded lazily exactly once, its title starts empty, it
 * allows portrait only, and building it from an archive ends the process with a fatal error.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/Screens/ViewController.h"
#include "platform/ns/Coder.h"

namespace {

// Counts loadView and viewDidLoad calls so the test can tell a first load from a repeated one.
class CountingScreen : public quillmoren::ViewController {
public:
    void loadView() override {
        ++loads;
        setView(std::make_shared<ui::View>());
    }
    void viewDidLoad() override { ++didLoads; }
    int loads = 0;
    int didLoads = 0;
};

TEST(ViewControllerTest, LoadsItsViewOnFirstUseOnly) {
    auto screen = std::make_shared<CountingScreen>();
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->didLoads, 0);

    // Two calls to view() return the same view with one load each, which shows the view is created
    // on first use and cached.
    auto view = screen->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(screen->view(), view);
    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(screen->didLoads, 1);

    EXPECT_FALSE(screen->title().has_value());
    screen->setTitle("Crop");
    EXPECT_EQ(screen->title(), "Crop");
}

TEST(ViewControllerTest, ScreensArePortraitOnly) {
    auto screen = std::make_shared<quillmoren::ViewController>();
    EXPECT_EQ(screen->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::portrait);
    EXPECT_NE(screen->view(), nullptr);
}

TEST(ViewControllerTest, BuildingAScreenFromAnArchiveStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Gtest's threadsafe death-test style re-runs the test binary for the child process. The
    // brace-constructed temporary is what triggers the fatal error.
    EXPECT_DEATH(quillmoren::ViewController{ns::Coder()}, "Fatal error: init\\(coder:\\) has not been implemented");
}

}  // namespace
