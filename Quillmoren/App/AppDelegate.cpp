/*
 * Runs the app from launch to ads. Launch makes the resolver, configures services, clears the
 * ads-started flag, fetches remote settings and shows the splash in a new window. The splash then
 * calls either showOnboarding or showWelcome. Both paths end in startConsentFlow: at once for
 * showWelcome, and after the onboarding is dismissed for showOnboarding. The consent step branches
 * on the form status, and every path ends in startAds. A pending timeout in timeoutWorkItem is
 * shared between the consent request and the consent form.
 */
#include "Quillmoren/App/AppDelegate.h"

#include <optional>
#include <string>

#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/App/WelcomeViewController.h"
#include "Quillmoren/Services/AdIdentifiers.h"
#include "Quillmoren/Services/AppConfig.h"
#include "Quillmoren/Services/AppRemoteConfig.h"
#include "platform/ns/Console.h"
#include "platform/ns/Date.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ns/UserDefaults.h"
#include "platform/sdk/AppServices.h"
#include "platform/sdk/ConsentForm.h"
#include "platform/sdk/ConsentInformation.h"
#include "platform/sdk/MobileAds.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewSnapshot.h"
#include "platform/ui/Window.h"

namespace quillmoren {

// ---- Launch ----

bool AppDelegate::applicationDidFinishLaunching(ui::Application&) {
    // The resolver is made first because the splash wireframe built below takes it.
    resolver = std::make_shared<Resolver>();
    sdk::AppServices::configure();
    // "hasLaunchedBeforeKey" tells whether the ads SDK has started in this launch.
    auto& defaults = AppConfig::shared().defaults();
    defaults.removeObject(AppConfig::hasLaunchedBeforeKey);
    defaults.synchronize();
    // Held in a member so that the remote-settings reader lives for the whole run while its fetch
    // completes.
    appRemoteConfig = std::make_shared<AppRemoteConfig>(sdk::RemoteConfig::shared());
    appRemoteConfig->fetch();

    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    auto splash = std::make_shared<SplashViewController>(std::make_shared<SplashViewModel>(),
                                                         std::make_shared<SplashViewWireframe>(resolver));
    // ns::weakSelf relies on enable_shared_from_this, so the delegate must be owned by a
    // shared_ptr when this runs.
    splash->delegate = ns::weakSelf(this);
    window->setRootViewController(std::move(splash));
    window->makeKeyAndVisible();
    return true;
}

ui::InterfaceOrientationMask AppDelegate::supportedInterfaceOrientations(ui::Application&, ui::Window*) {
    return ui::InterfaceOrientationMask::portrait;
}

void AppDelegate::applicationDidBecomeActive(ui::Application&) {}

// ---- Hand-over from the splash screen ----

std::shared_ptr<WelcomeViewController> AppDelegate::showWelcomeAsRoot() {
    // Without a window, nothing is shown and the caller receives null. showOnboarding checks the
    // window first, so it always gets a screen back.
    if (!window) return nullptr;
    auto welcome = std::make_shared<WelcomeViewController>(std::make_shared<WelcomeViewModel>(resolver->eventProvider),
                                                           std::make_shared<WelcomeViewWireframe>(resolver));
    window->setRootViewController(welcome);
    return welcome;
}

void AppDelegate::showOnboarding() {
    if (!window) return;
    // The splash stays in sight, as a picture, until the onboarding covers
    // the photo-choice screen.
    const auto splashPicture = ui::snapshotImage(*window);
    const auto welcome = showWelcomeAsRoot();
    // The cover is the size of the whole screen and is added to the window above the new root,
    // hiding the change of root.
    auto cover = std::make_shared<ui::ImageView>(ui::Screen::main().bounds());
    cover->setImage(splashPicture);
    window->addSubview(cover);

    const auto onboarding = resolver->makeOnboarding(ns::weakSelf(this));
    onboarding->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    // The completion holds the cover only weakly, so the window's subview list is what keeps the
    // cover alive.
    const std::weak_ptr<ui::ImageView> weakCover = cover;
    // The onboarding is presented without animation, and once it is on screen the completion takes
    // the cover away.
    welcome->present(onboarding, false, [weakCover] {
        if (const auto shown = weakCover.lock()) shown->removeFromSuperview();
    });
}

void AppDelegate::showWelcome() {
    showWelcomeAsRoot();
    // The consent step starts even when showWelcomeAsRoot found no window and showed nothing.
    startConsentFlow();
}

void AppDelegate::onboardingDidFinish(OnboardingViewController& controller) {
    auto& defaults = AppConfig::shared().defaults();
    // The onboarding is recorded as done before the dismissal starts.
    defaults.set(true, AppConfig::didPassOnboardingKey);
    defaults.synchronize();
    // A second request while this dismissal runs does nothing, so the
    // consent step runs once.
    controller.dismiss(true, [weak = ns::weakSelf(this)] {
        if (const auto self = weak.lock()) self->startConsentFlow();
    });
}

// ---- Consent and ads ----

void AppDelegate::startConsentFlow() {
    switch (sdk::ConsentInformation::shared().formStatus()) {
        case sdk::FormStatus::unknown: requestConsentInfo(); break;
        case sdk::FormStatus::available: presentConsentFormIfRequired(); break;
        case sdk::FormStatus::unavailable:
        // An unavailable status, and any other value, skip the form and start the ads SDK
        // directly.
        default: startAds(); break;
    }
}

void AppDelegate::requestConsentInfo() {
    const auto weak = ns::weakSelf(this);
    // The timeout only starts the ads SDK early; a late answer still goes on.
    timeoutWorkItem = std::make_shared<ns::WorkItem>([weak] {
        if (const auto self = weak.lock()) self->startAds();
    });
    // The timeout fires timeout seconds after the request, 4.0 by default.
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + timeout, timeoutWorkItem);
    const ns::Date requestedAt;
    sdk::ConsentInformation::shared().requestConsentInfoUpdate([weak, requestedAt](std::optional<sdk::Error> error) {
        // Prints the seconds between the request and its answer.
        ns::print(ns::Date().timeIntervalSince(requestedAt));
        const auto self = weak.lock();
        if (!self) return;
        // A work item that has already run is not affected.
        if (self->timeoutWorkItem) self->timeoutWorkItem->cancel();
        // An error skips the form and starts the ads SDK straight away.
        if (error) {
            self->startAds();
        } else {
            self->continueAfterConsentInfo();
        }
    });
}

void AppDelegate::continueAfterConsentInfo() {
    // An answer that leaves the status unknown would lead to another request,
    // and another, each cancelling the timeout, and the SDK would never start.
    if (sdk::ConsentInformation::shared().formStatus() == sdk::FormStatus::unknown) {
        startAds();
    } else {
        startConsentFlow();
    }
}

void AppDelegate::presentConsentFormIfRequired() {
    // The form needs a controller to present over. Without a window or a root, nothing happens,
    // and this path does not start the ads SDK.
    if (!window || !window->rootViewController()) return;
    sdk::ConsentForm::loadAndPresentIfRequired(window->rootViewController(),
                                               [weak = ns::weakSelf(this)](std::optional<sdk::Error>) {
                                                   const auto self = weak.lock();
                                                   if (!self) return;
                                                   // The completion's error is ignored. Whether the
                                                   // form was shown, not required or failed, the
                                                   // timeout is cancelled and the ads SDK is started.
                                                   if (self->timeoutWorkItem) self->timeoutWorkItem->cancel();
                                                   self->startAds();
                                               });
}

void AppDelegate::startAds() {
    auto& ads = sdk::MobileAds::shared();
    // The SDK is told to treat AdIdentifiers::testDevice as a test device before it starts.
    ads.requestConfiguration().setTestDeviceIdentifiers({std::string(AdIdentifiers::testDevice)});
    ads.start([weak = ns::weakSelf(this)](const sdk::InitializationStatus& status) {
        if (const auto self = weak.lock()) self->didStartAds(status);
    });
}

void AppDelegate::didStartAds(const sdk::InitializationStatus&) {
    // The full-screen ads are loaded only if a resolver exists.
    if (resolver) resolver->adProvider->loadAll();
    didPassConsentFormFlag = true;
    auto& defaults = AppConfig::shared().defaults();
    // The key is removed at each launch, so the first start in a launch writes true. Later starts
    // in the same launch find it already set and skip the write.
    if (!defaults.boolForKey(AppConfig::hasLaunchedBeforeKey)) {
        defaults.set(true, AppConfig::hasLaunchedBeforeKey);
        defaults.synchronize();
    }
}

}  // namespace quillmoren
