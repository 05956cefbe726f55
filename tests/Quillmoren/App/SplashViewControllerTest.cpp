/*
 * Tests the splash screen's timed hand-over and its look. Each test stores or removes the
 * onboarding flag, calls launch() to make a fresh splash the window's root, and then moves the
 * harness clock forward. HandOverRecorder stands in as the splash's delegate and logs each
 * callback with its time and the spinner's state. The tests check that exactly one hand-over comes
 * at three seconds and that it follows the flag as read at launch. They also check that a pending
 * hand-over keeps neither the splash nor its delegate alive, and how the screen is laid out and
 * painted.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillmoren/App/SplashViewController.h"
#include "Quillmoren/Services/AppConfig.h"
#include "platform/cg/Image.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/UserDefaults.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewSnapshot.h"
#include "platform/ui/Window.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// Records each hand-over with the time it came and whether the spinner was
// still turning then.
class HandOverRecorder : public SplashViewControllerDelegate {
public:
    // One logged callback. `at` is ns::Clock::now() minus launchedAt, and launch() sets launchedAt
    // from harness.now(), so a hand-over due three seconds in records 3.0.
    struct HandOver {
        std::string operation;
        double at;
        bool spinning;
    };

    void showOnboarding() override { record("showOnboarding"); }
    void showWelcome() override { record("showWelcome"); }

    std::vector<HandOver> handOvers;
    // A weak reference, so the recorder never keeps the splash alive;
    // NoHandOverOnceTheSplashOrItsDelegateIsGone relies on the splash expiring.
    std::weak_ptr<SplashViewController> splash;
    double launchedAt = 0;

private:
    void record(const char* operation) {
        // If the splash is already gone, the hand-over is logged with spinning false rather than
        // dereferencing a dead screen.
        const auto screen = splash.lock();
        handOvers.push_back({operation, ns::Clock::now() - launchedAt,
                             screen && screen->indicatorView && screen->indicatorView->isAnimating()});
    }
};

class SplashViewControllerTest : public qmtest::HarnessTest {
protected:
    // The splash as the launch shows it: the window's root, key and visible.
    void launch() {
        splash = std::make_shared<SplashViewController>(std::make_shared<SplashViewModel>(),
                                                        std::make_shared<SplashViewWireframe>(nullptr));
        // The splash keeps its delegate weakly (the test later calls delegate.lock()), so the
        // fixture's `recorder` is its only owner.
        splash->delegate = recorder;
        recorder->splash = splash;
        recorder->launchedAt = harness.now();
        // The window takes the screen bounds as they are at launch, so a test must call setBounds
        // before launch() for the new size to apply.
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->setRootViewController(splash);
        window->makeKeyAndVisible();
    }

    // An empty optional removes the key instead of storing false, which covers a first launch
    // where the flag was never written.
    void setPassedOnboarding(std::optional<bool> passed) {
        if (passed) {
            preferences.store().set(*passed, AppConfig::didPassOnboardingKey);
        } else {
            preferences.store().removeObject(AppConfig::didPassOnboardingKey);
        }
    }

    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const auto& handOver : recorder->handOvers) names.push_back(handOver.operation);
        return names;
    }

    FreshPreferences preferences;
    std::shared_ptr<HandOverRecorder> recorder = std::make_shared<HandOverRecorder>();
    std::shared_ptr<SplashViewController> splash;
    std::shared_ptr<ui::Window> window;
};

// The fixture's preferences outlive the loop, so each case sets the flag again before launching a
// new splash and window. Advancing to one microsecond short of handOverDelay must log nothing, and
// the last microsecond must log exactly one call.
TEST_F(SplashViewControllerTest, HandsOverOnceAfterThreeSecondsByWhetherTheOnboardingWasCompleted) {
    struct Case {
        std::optional<bool> didPassOnboarding;
        const char* expected;
    };
    for (const Case& c :
         {Case{true, "showWelcome"}, Case{false, "showOnboarding"}, Case{std::nullopt, "showOnboarding"}}) {
        SCOPED_TRACE(c.didPassOnboarding ? (*c.didPassOnboarding ? "true" : "false") : "missing");
        recorder->handOvers.clear();
        setPassedOnboarding(c.didPassOnboarding);
        launch();
        harness.advance(SplashViewController::handOverDelay - 1e-6);
        EXPECT_TRUE(recorder->handOvers.empty());
        harness.advance(1e-6);
        ASSERT_EQ(operations(), std::vector<std::string>{c.expected});
        EXPECT_DOUBLE_EQ(recorder->handOvers[0].at, 3.0);
        // The spinner still turns at the hand-over, and on after it.
        EXPECT_TRUE(recorder->handOvers[0].spinning);
        // If the spinner's step changes over a quarter of its period, it is still animating after
        // the hand-over.
        const int step = splash->indicatorView->step();
        harness.advance(ui::ActivityIndicatorView::period / 4);
        EXPECT_NE(splash->indicatorView->step(), step);
        // A further minute brings no second call, so the delay fires only once.
        harness.advance(60);
        EXPECT_EQ(recorder->handOvers.size(), 1u);
    }
}

// The flag is flipped after one second, which is before the three-second hand-over, yet the call
// still matches the value stored at launch.
TEST_F(SplashViewControllerTest, TheHandOverIsChosenWhenTheViewLoads) {
    for (const bool passed : {true, false}) {
        SCOPED_TRACE(passed);
        recorder->handOvers.clear();
        setPassedOnboarding(passed);
        launch();
        harness.advance(1.0);
        setPassedOnboarding(!passed);
        harness.advance(2.0);
        EXPECT_EQ(operations(), std::vector<std::string>{passed ? "showWelcome" : "showOnboarding"});
    }
}

TEST_F(SplashViewControllerTest, NoHandOverOnceTheSplashOrItsDelegateIsGone) {
    setPassedOnboarding(true);
    launch();
    harness.advance(2.0);
    // Both the fixture and the window drop their references. If the scheduled hand-over held the
    // splash strongly, `released` would not expire and the hand-over would still fire.
    std::weak_ptr<SplashViewController> released = splash;
    splash.reset();
    window->setRootViewController(nullptr);
    EXPECT_TRUE(released.expired());  // the pending hand-over does not keep it
    harness.advance(2.0);
    EXPECT_TRUE(recorder->handOvers.empty());

    launch();
    harness.advance(2.0);
    std::weak_ptr<HandOverRecorder> gone = recorder;
    // The recorder's only owner is released, so the splash's weak delegate dies. The hand-over
    // that falls due two seconds later must find no one to call.
    recorder.reset();
    EXPECT_TRUE(gone.expired());
    harness.advance(2.0);  // nothing to call: nothing happens
    EXPECT_FALSE(splash->delegate.lock());
}

TEST_F(SplashViewControllerTest, ShowsTheNameAtTheCentreWithTheIconAboveAndTheSpinnerBelow) {
    // Three phone sizes from small to large. For each one, the title is centred on the screen, the
    // 100 × 100 icon sits 10 points above it, the 20 × 20 spinner sits 10 points below it, and all
    // three are centred horizontally.
    for (const cg::Size screen : {cg::Size{320, 568}, cg::Size{390, 844}, cg::Size{430, 932}}) {
        SCOPED_TRACE(std::to_string(int(screen.width)) + " x " + std::to_string(int(screen.height)));
        ui::Screen::main().setBounds({0, 0, screen.width, screen.height});
        launch();
        window->layoutIfNeeded();
        const cg::Rect title = splash->titleLabel->frame();
        const cg::Rect icon = splash->imageView->frame();
        const cg::Rect spinner = splash->indicatorView->frame();
        qmtest::expectNear({title.midX(), title.midY()}, {screen.width / 2, screen.height / 2});
        EXPECT_EQ(icon.size, (cg::Size{100, 100}));  // the image's own size
        EXPECT_DOUBLE_EQ(icon.midX(), screen.width / 2);
        EXPECT_DOUBLE_EQ(title.minY() - icon.maxY(), 10);
        EXPECT_EQ(spinner.size, (cg::Size{20, 20}));
        EXPECT_DOUBLE_EQ(spinner.midX(), screen.width / 2);
        EXPECT_DOUBLE_EQ(spinner.minY() - title.maxY(), 10);
    }
}

TEST_F(SplashViewControllerTest, ShowsTheNameInSemiboldGreyAndABlackSpinnerOnWhite) {
    launch();
    // Half a second in, the hand-over is still 2.5 seconds away.
    harness.advance(0.5);
    window->layoutIfNeeded();
    const auto& title = *splash->titleLabel;
    EXPECT_EQ(title.text(), "Quillmoren");
    EXPECT_EQ(title.font()->fontName(), "Inter-SemiBold");
    EXPECT_EQ(title.font()->pointSize(), 28);
    EXPECT_EQ(title.textColor(), ui::AssetCatalog::color("app_grayColor"));
    EXPECT_EQ(splash->imageView->image(), ui::AssetCatalog::image("AppIconSplash"));
    EXPECT_EQ(splash->indicatorView->color(), ui::Color::black());
    EXPECT_EQ(splash->view()->backgroundColor(), ui::Color::white());
    EXPECT_EQ(splash->timeout, 4.0);
    EXPECT_EQ(splash->timeoutWorkItem, nullptr);

    // Frames are in points, and pixelsOf scales them by the screen scale to address the snapshot's
    // pixels.
    const double scale = ui::Screen::main().scale();
    const QImage picture = qmtest::snapshot(*window);
    EXPECT_FALSE(qmtest::writeSnapshot(picture, "splash").empty());
    // The top 250 points across the full 390-point width, which lie above the icon, must be plain
    // white.
    EXPECT_TRUE(qmtest::regionIs(picture, qmtest::pixelsOf({0, 0, 390, 250}, scale), Qt::white));
    // The icon's teal tile, the grey name, the black spokes.
    EXPECT_TRUE(qmtest::regionHas(picture, qmtest::pixelsOf(splash->imageView->frame(), scale),
                                  QColor(0x27, 0xC2, 0xD8), 0.2, 40));
    EXPECT_TRUE(
        qmtest::regionHas(picture, qmtest::pixelsOf(title.frame(), scale), QColor(0x8A, 0x8F, 0x98), 0.05));
    EXPECT_TRUE(qmtest::regionHas(picture, qmtest::pixelsOf(splash->indicatorView->frame(), scale), Qt::black,
                                  0.05, 60));

    // The picture the hand-over to the onboarding keeps on screen meanwhile
    // is this same painting.
    const auto kept = ui::snapshotImage(*window);
    ASSERT_TRUE(kept);
    // Both images are converted to ARGB32 so that only the pixels, not the storage format, decide
    // the comparison.
    EXPECT_EQ(cg::toQImage(*kept->cgImage()).convertToFormat(QImage::Format_ARGB32),
              picture.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
}  // namespace qmtest
