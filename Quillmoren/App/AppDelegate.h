#pragma once

#include <memory>

#include "Quillmoren/App/OnboardingViewController.h"
#include "Quillmoren/App/SplashViewController.h"
#include "platform/ns/MainQueue.h"
#include "platform/ui/Application.h"

namespace sdk {
struct InitializationStatus;
}
namespace ui {
class Window;
}

namespace quillmoren {

class AppRemoteConfig;
class Resolver;
class WelcomeViewController;

// The application delegate: runs the launch (services, remote settings, the
// splash screen), hands over to the photo-choice screen with the first-run
// onboarding over it when it has not been completed, then runs the consent
// step and starts the ads SDK.
//
// Build it with std::make_shared: the splash and onboarding screens, the
// consent and ads completions and the timeout hold it weakly. Everything runs
// on the main thread.
class AppDelegate : public ui::ApplicationDelegate,
                    public SplashViewControllerDelegate,
                    public OnboardingViewControllerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    std::shared_ptr<ui::Window> window;
    // Made at launch, kept for the whole run.
    std::shared_ptr<Resolver> resolver;
    // The launch's remote-settings reader, kept for the whole run.
    std::shared_ptr<AppRemoteConfig> appRemoteConfig;
    // Set once the ads SDK has started; nothing reads it.
    bool didPassConsentFormFlag = false;
    // Seconds the consent-information request is waited for before the ads
    // SDK is started anyway.
    double timeout = 4.0;
    // The scheduled timeout of the current consent-information request.
    ns::WorkItemPtr timeoutWorkItem;

    // Makes the resolver, configures the app-services core, starts the
    // remote settings and shows the splash screen in a new window.
    bool applicationDidFinishLaunching(ui::Application& application) override;
    // Portrait only.
    ui::InterfaceOrientationMask supportedInterfaceOrientations(ui::Application& application,
                                                                ui::Window* window) override;
    // Nothing happens when the application becomes active.
    void applicationDidBecomeActive(ui::Application& application) override;

    // The photo-choice screen becomes the root and the onboarding is put over
    // it; a picture of the splash covers the change until the onboarding is
    // on screen.
    void showOnboarding() override;
    // The photo-choice screen becomes the root; the consent step runs at once.
    void showWelcome() override;
    // Records the onboarding as done, dismisses it, then runs the consent step.
    void onboardingDidFinish(OnboardingViewController& controller) override;

    // The consent step, by the consent form's status now: unknown asks for
    // the consent information, available shows the form if required,
    // anything else starts the ads SDK.
    void startConsentFlow();
    // Asks for the consent information, with a timeout that starts the ads
    // SDK early when the answer is late; the answer still carries the step on.
    void requestConsentInfo();
    // Shows the consent form over the root when consent is required, then
    // starts the ads SDK whatever the outcome.
    void presentConsentFormIfRequired();
    // Starts the ads SDK with this build's test device.
    void startAds();
    // The ads SDK has started: the full-screen ads are preloaded.
    void didStartAds(const sdk::InitializationStatus& status);

private:
    // A new photo-choice screen, made the window's root with no transition.
    std::shared_ptr<WelcomeViewController> showWelcomeAsRoot();
    // Where a consent-information answer without an error leads.
    void continueAfterConsentInfo();
};

}  // namespace quillmoren
