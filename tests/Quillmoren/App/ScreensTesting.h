#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/App/WelcomeViewController.h"
#include "platform/sdk/AppServices.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/HapticRecorder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/ShownScreens.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace qmtest {

using namespace quillmoren;

// The phone's window insets: a notch at the top, a home indicator below.
inline constexpr ui::EdgeInsets phoneInsets{47, 0, 34, 0};

// The screens around the editor as the application puts them together: a
// resolver with its services, the photo-choice screen as the window's root,
// fresh preferences, an empty Pictures folder, the scripted ads SDK, and a
// finger on the window. Every analytics event shows as a console line.
class ScreenFlowTest : public qmtest::HarnessTest {
protected:
    ScreenFlowTest() {
        ui::Screen::main().setSafeAreaInsets(phoneInsets);
        sdk::AppServices::configure();
        window->setRootViewController(welcome);
        window->makeKeyAndVisible();
        harness.runUntilIdle();
    }

    // How many times `event` was logged.
    long events(const std::string& event) const {
        return std::count(harness.lines().begin(), harness.lines().end(), event);
    }
    // Lets every transition under way or waiting end.
    void settle() { qmtest::finishTransitions(harness, *window); }
    void tap(const ui::View& view) {
        finger.tap(view);
        settle();
    }

    // The crop flow for `photo`, presented over the photo choice as a pick
    // presents it, once it is on screen.
    std::shared_ptr<AdViewController> openCrop(const std::shared_ptr<ui::Image>& photo) {
        auto container = resolver->makeCrop(photo, std::weak_ptr<CropViewControllerDelegate>(welcome));
        container->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        EXPECT_TRUE(welcome->present(container, true));
        settle();
        return container;
    }
    static std::shared_ptr<ui::NavigationController> navigationOf(const AdViewController& container) {
        return std::dynamic_pointer_cast<ui::NavigationController>(container.rootViewController);
    }
    static std::shared_ptr<CropViewController> cropOf(const AdViewController& container) {
        return std::dynamic_pointer_cast<CropViewController>(
            navigationOf(container)->viewControllers().front());
    }

    FreshPreferences preferences;
    qmtest::TemporaryPictures pictures;
    qmtest::ScriptedAds ads;
    qmtest::HapticRecorder haptics;
    std::shared_ptr<Resolver> resolver = std::make_shared<Resolver>();
    std::shared_ptr<WelcomeViewController> welcome =
        std::make_shared<WelcomeViewController>(std::make_shared<WelcomeViewModel>(resolver->eventProvider),
                                                std::make_shared<WelcomeViewWireframe>(resolver));
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    qmtest::TouchInjector finger{*window};
};

}  // namespace qmtest
