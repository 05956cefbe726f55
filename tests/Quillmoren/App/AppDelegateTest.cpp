/*
 * Tests the application delegate's launch sequence under a harness clock, with scripted ads and
 * consent services. A splash shows for 3 s and then hands over to the photo choice screen. On a
 * first run the onboarding is presented above that screen; otherwise a consent step runs and ends
 * in one start of the ads SDK. The fixture's launch() releases any earlier delegate, tells the
 * consent script it is a relaunch, and builds a new delegate over the same preference store, so
 * repeated calls model relaunches. Times are taken from launchedAt, and starts() and
 * updatesSinceLaunch() keep only the current launch's records. A parameterised suite traces each
 * consent branch through its timing.
 */
#include "Quillmoren/App/AppDelegate.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Quillmoren/App/OnboardContentToolsView.h"
#include "Quillmoren/App/OnboardContentViewA.h"
#include "Quillmoren/App/OnboardingViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/App/SplashViewController.h"
#include "Quillmoren/App/WelcomeViewController.h"
#include "Quillmoren/Services/AdIdentifiers.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/AppConfig.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/ns/Date.h"
#include "platform/ns/UserDefaults.h"
#include "platform/testing/FreshPreferences.h"
#include "platform/testing/Harness.h"
#include "platform/testing/ScriptedAds.h"
#include "platform/testing/ScriptedConsent.h"
#include "platform/testing/ShownScreens.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Photos/ImagePickerController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewSnapshot.h"
#include "platform/ui/Window.h"
#include "tests/Quillmoren/App/ScreensTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using sdk::AdFormat;
using sdk::FormStatus;

// In the first test the SDK starts at 3.0 s and the three loads appear at 3.2 s, this delay later.
constexpr double startDelay = 0.2;  // the ads SDK's, as a user gets it
// The hand-over comes exactly this long after the launch; at 2.999 s the splash is still the root.
constexpr double splashDelay = 3.0;

// The application delegate with a look at the window right around the
// first-run hand-over: what it showed just before, and what it shows and
// holds just after the hand-over returned (before the onboarding's
// presentation has completed).
class WatchedAppDelegate : public AppDelegate {
public:
    void showOnboarding() override {
        // Taken before calling the base, so it shows what the window held just before the
        // hand-over.
        before = ui::snapshotImage(*window);
        AppDelegate::showOnboarding();
        after = ui::snapshotImage(*window);
        // The list is copied at this moment, so the cover view removed later still appears in it.
        subviewsAfter = window->subviews();
    }
    std::shared_ptr<ui::Image> before;
    std::shared_ptr<ui::Image> after;
    std::vector<std::shared_ptr<ui::View>> subviewsAfter;
};

QImage pixelsOf(const std::shared_ptr<ui::Image>& image) {
    // A null image, or one with no CG image, gives an empty QImage.
    if (!image || !image->cgImage()) return QImage();
    // Both sides of each comparison are brought to the same ARGB32 format.
    return cg::toQImage(*image->cgImage()).convertToFormat(QImage::Format_ARGB32);
}

// Equal within what the clock's sums round off.
void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    // Times are sums of advances such as 2.999 + 0.001, so they are compared within 1e-6 rather
    // than exactly.
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "start " << i;
}

class AppDelegateTest : public qmtest::HarnessTest {
protected:
    // The insets are set at construction, before any launch builds a window.
    AppDelegateTest() { ui::Screen::main().setSafeAreaInsets(phoneInsets); }

    // A launch at the present time over the stores as they are; a second
    // call is a relaunch (the last run's delegate let go of first).
    void launch() {
        // The touch injector was built on the old delegate's window, so it is dropped first;
        // finger() builds a new one when next needed.
        finger_.reset();
        delegate.reset();
        // Lets the released delegate's pending work drain before the next launch begins.
        harness.runUntilIdle();
        consent.relaunch();
        delegate = std::make_shared<WatchedAppDelegate>();
        // Taken before didFinishLaunching, so timers set during it count from zero.
        launchedAt = harness.now();
        delegate->applicationDidFinishLaunching(ui::Application::shared());
    }
    // Moves the clock to `t` seconds after the launch.
    void advanceTo(double t) { harness.advance(launchedAt + t - harness.now()); }
    double sinceLaunch(double time) const { return time - launchedAt; }

    // The times of the ads SDK's starts in this launch, since the launch.
    std::vector<double> starts() const {
        std::vector<double> times;
        for (const auto& start : ads.record().starts) {
            // The records span every launch in a test, so only starts at or after this launch are
            // kept, shifted to launch-relative times.
            if (start.time >= launchedAt) times.push_back(sinceLaunch(start.time));
        }
        return times;
    }
    std::size_t updatesSinceLaunch() const {
        const auto& requests = consent.record().updateRequests;
        // The same launch filter, applied to consent update requests.
        return std::count_if(requests.begin(), requests.end(), [this](double t) { return t >= launchedAt; });
    }
    std::vector<AdFormat> loadedFormats() const {
        std::vector<AdFormat> formats;
        // Unlike starts(), this counts loads from all launches in the test.
        for (const auto& load : ads.record().loads) formats.push_back(load.format);
        return formats;
    }
    std::optional<bool> hasLaunchedBefore() const {
        const auto& store = preferences.store();
        // Tells an absent key (nullopt) apart from a stored false.
        if (!store.object(AppConfig::hasLaunchedBeforeKey)) return std::nullopt;
        return store.boolForKey(AppConfig::hasLaunchedBeforeKey);
    }
    ui::Window& window() const { return *delegate->window; }
    std::shared_ptr<ui::ViewController> root() const { return delegate->window->rootViewController(); }
    std::shared_ptr<OnboardingViewController> onboarding() const {
        return qmtest::topPresented<OnboardingViewController>(window());
    }
    const ui::Button& continueButton(std::size_t page) const {
        const auto& view = onboarding()->contentViews.at(page);
        // Page 0 is an OnboardContentViewA and the later pages are tools views. A cast to the
        // wrong reference type throws std::bad_cast.
        if (page == 0) return *dynamic_cast<OnboardContentViewA&>(*view).continuaButton;
        return *dynamic_cast<OnboardContentToolsView&>(*view).continuaButton;
    }
    // Goes through the first two onboarding pages to the last one.
    void toLastPage() {
        // Two taps move from page 0 to page 2, with a second after each tap for the page change to
        // settle.
        for (std::size_t page = 0; page < 2; ++page) {
            finger().tap(continueButton(page));
            harness.advance(1.0);
        }
    }
    qmtest::TouchInjector& finger() {
        if (!finger_) finger_.emplace(*delegate->window);
        return *finger_;
    }
    // The lines that are a number of seconds, as the consent step prints them.
    std::vector<std::string> secondsLines() const {
        std::vector<std::string> numbers;
        for (const auto& line : harness.lines()) {
            // Keeps lines made only of digits, '.', 'e' and '-', such as "1.5" or "5.0"; other log
            // lines are dropped.
            if (!line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == '-';
                })) {
                numbers.push_back(line);
            }
        }
        return numbers;
    }
    void setPassedOnboarding(std::optional<bool> passed) {
        // An empty optional removes the key, so the case where it was never set can be tested.
        // Either way the store is flushed to its file.
        if (passed) {
            preferences.store().set(*passed, AppConfig::didPassOnboardingKey);
        } else {
            preferences.store().removeObject(AppConfig::didPassOnboardingKey);
        }
        preferences.store().synchronize();
    }

    FreshPreferences preferences;
    qmtest::TemporaryPictures pictures;
    qmtest::ScriptedAds ads;
    qmtest::ScriptedConsent consent;
    std::shared_ptr<WatchedAppDelegate> delegate;
    double launchedAt = 0;

private:
    // Created lazily by finger() and reset by launch().
    std::optional<qmtest::TouchInjector> finger_;
};

TEST_F(AppDelegateTest, AReturningUserGetsThePhotoChoiceAtThreeSecondsThenOneStartOfTheAds) {
    // A returning user whose consent status is unavailable at launch, so no update is expected.
    setPassedOnboarding(true);
    preferences.store().set(true, AppConfig::hasLaunchedBeforeKey);
    consent.script().statusAtLaunch = FormStatus::unavailable;
    launch();
    // The launch removes the flag. It is written as true only once the ads start, here at 3.2 s.
    EXPECT_EQ(hasLaunchedBefore(), std::nullopt) << "removed at every launch";
    // With the branch at 3.0 s, this timeout makes the fallback start due at 7.0 s.
    EXPECT_EQ(delegate->timeout, 4.0);
    EXPECT_FALSE(delegate->didPassConsentFormFlag);
    EXPECT_EQ(delegate->supportedInterfaceOrientations(ui::Application::shared(), &window()),
              ui::InterfaceOrientationMask::portrait);
    ASSERT_TRUE(window().isKeyWindow());
    EXPECT_EQ(window().bounds(), ui::Screen::main().bounds());

    advanceTo(splashDelay - 0.001);
    EXPECT_TRUE(std::dynamic_pointer_cast<SplashViewController>(root()));
    EXPECT_TRUE(starts().empty());
    // A weak pointer, so the test can check that the splash is freed by the hand-over.
    const std::weak_ptr<ui::ViewController> splash = root();

    advanceTo(splashDelay);
    EXPECT_TRUE(std::dynamic_pointer_cast<WelcomeViewController>(root()));
    EXPECT_TRUE(splash.expired()) << "the old root is let go";
    EXPECT_EQ(root()->presentedViewController(), nullptr);
    // With the status unavailable, the SDK starts at 3.0 s without any update request.
    EXPECT_TRUE(consent.record().updateRequests.empty());
    expectTimes(starts(), {splashDelay});
    ASSERT_EQ(ads.record().starts.size(), 1u);
    EXPECT_EQ(ads.record().starts[0].testDeviceIdentifiers,
              std::vector<std::string>{std::string(AdIdentifiers::testDevice)});
    EXPECT_TRUE(ads.record().loads.empty());
    EXPECT_EQ(hasLaunchedBefore(), std::nullopt);

    // At 3.2 s the three formats load, in this order.
    advanceTo(splashDelay + startDelay);
    EXPECT_EQ(loadedFormats(), (std::vector<AdFormat>{AdFormat::appOpen, AdFormat::interstitial, AdFormat::rewarded}));
    EXPECT_EQ(hasLaunchedBefore(), true);
    EXPECT_TRUE(delegate->didPassConsentFormFlag);
    // By 60 s nothing more has started or loaded, and this path printed no seconds line.
    advanceTo(60);
    EXPECT_EQ(starts().size(), 1u);
    EXPECT_EQ(ads.record().loads.size(), 3u);
    EXPECT_TRUE(secondsLines().empty());
}

// Whether the onboarding shows is decided by the preference as the splash
// loads, whatever it becomes during the wait.
TEST_F(AppDelegateTest, TheHandOverFollowsThePreferenceAsItWasAtLaunch) {
    struct Case {
        std::optional<bool> atLaunch;
        std::optional<bool> duringTheWait;
        bool onboarding;
    };
    // For example, nothing stored at launch and true set during the wait still shows the
    // onboarding: only the value at launch counts.
    for (const Case& c : {Case{std::nullopt, std::nullopt, true}, Case{false, false, true},
                          Case{std::nullopt, true, true}, Case{true, false, false}}) {
        // -1 in the trace marks a key that was not set at launch.
        SCOPED_TRACE(::testing::Message() << "at launch " << (c.atLaunch ? int(*c.atLaunch) : -1));
        setPassedOnboarding(c.atLaunch);
        launch();
        advanceTo(1.0);
        setPassedOnboarding(c.duringTheWait);
        advanceTo(splashDelay);
        // Completes the presentation, so the onboarding is found as presented.
        qmtest::finishTransitions(harness, window());
        EXPECT_TRUE(std::dynamic_pointer_cast<WelcomeViewController>(root()));
        EXPECT_EQ(onboarding() != nullptr, c.onboarding);
        // The onboarding path requests no consent update; the returning path requests one.
        EXPECT_EQ(updatesSinceLaunch(), c.onboarding ? 0u : 1u);
    }
}

TEST_F(AppDelegateTest, OnAFirstRunTheSplashsPictureCoversTheWindowUntilTheOnboardingIsOnScreen) {
    launch();
    advanceTo(splashDelay - 0.001);
    // At 2.999 s no hand-over has happened yet, so no snapshot exists.
    EXPECT_EQ(delegate->before, nullptr);

    advanceTo(splashDelay);
    ASSERT_NE(delegate->before, nullptr) << "the hand-over came at 3.0";
    // Just after the hand-over: the photo choice is the root; above it a
    // view with the splash's picture; above that the onboarding, already
    // laid out, so that the window never shows the photo choice.
    const auto& subviews = delegate->subviewsAfter;
    // In order: the photo choice's view, the cover picture, and the onboarding's container.
    ASSERT_EQ(subviews.size(), 3u);
    const auto welcome = std::dynamic_pointer_cast<WelcomeViewController>(root());
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(subviews[0], welcome->view());
    const auto cover = std::dynamic_pointer_cast<ui::ImageView>(subviews[1]);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->frame(), ui::Screen::main().bounds());
    // The cover holds the same pixels the window showed just before the hand-over.
    EXPECT_EQ(pixelsOf(cover->image()), pixelsOf(delegate->before));
    ASSERT_NE(onboarding(), nullptr);
    EXPECT_TRUE(onboarding()->view()->isDescendant(subviews[2].get()));
    EXPECT_EQ(pixelsOf(delegate->after), pixelsOf(ui::snapshotImage(*onboarding()->view())));
    // Just after the hand-over the window already looks like the onboarding, not the photo choice.
    EXPECT_NE(pixelsOf(delegate->after), pixelsOf(ui::snapshotImage(*welcome->view())));

    // The presentation has completed within the same moment: the onboarding
    // covers the photo choice, full screen, and the picture is gone.
    EXPECT_EQ(onboarding()->presentingViewController(), welcome);
    EXPECT_EQ(onboarding()->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(onboarding()->delegate.lock(), delegate);
    // Once the presentation completes, the cover has been taken off the window.
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(onboarding()->view()->convertTo(onboarding()->view()->bounds(), nullptr), window().bounds());

    // Nothing of the consent step or the ads until the onboarding is done.
    advanceTo(120);
    EXPECT_TRUE(consent.record().updateRequests.empty());
    EXPECT_TRUE(ads.record().starts.empty());
    EXPECT_EQ(hasLaunchedBefore(), std::nullopt);
}

TEST_F(AppDelegateTest, ADoubleTapOnTheLastContinueRunsTheConsentStepOnceAfterTheDismissal) {
    launch();
    advanceTo(splashDelay);
    toLastPage();
    // Two window widths of offset means the third page is showing.
    ASSERT_DOUBLE_EQ(onboarding()->scrollView->contentOffset().x, 2 * window().bounds().width());
    const std::weak_ptr<OnboardingViewController> shown = onboarding();

    finger().tap(continueButton(2));
    harness.advance(0.05);
    // The second tap comes 0.05 s after the first, while the dismissal is still under way.
    finger().tap(continueButton(2));
    // The flag is written at the tap, before the dismissal finishes.
    EXPECT_EQ(preferences.store().boolForKey(AppConfig::didPassOnboardingKey), true);
    EXPECT_TRUE(consent.record().updateRequests.empty()) << "the step waits for the dismissal";
    qmtest::finishTransitions(harness, window());
    // Both taps together produce only one update request.
    EXPECT_EQ(consent.record().updateRequests.size(), 1u);
    EXPECT_EQ(onboarding(), nullptr);
    EXPECT_TRUE(shown.expired());

    // As a user gets it: the form after a short update, one start once it is answered.
    harness.advance(1.0);
    ASSERT_NE(qmtest::ScriptedConsent::shownForm(window()), nullptr);
    EXPECT_TRUE(ads.record().starts.empty());
    ASSERT_TRUE(qmtest::ScriptedConsent::answerShownForm(harness, window(), sdk::ConsentAnswer::consent));
    // The start comes 0.2 s after the form is answered.
    harness.advance(startDelay);
    EXPECT_EQ(ads.record().starts.size(), 1u);
    EXPECT_EQ(consent.record().formsShown.size(), 1u);
    EXPECT_EQ(hasLaunchedBefore(), true);
    harness.advance(60);
    EXPECT_EQ(ads.record().starts.size(), 1u);
    EXPECT_EQ(consent.record().updateRequests.size(), 1u);

    // The next launch, over the same stores: neither onboarding nor form,
    // the pacing time kept, the launch flag absent again until the start.
    AppConfig::shared().markAdExecution();
    const auto paced = preferences.store().date(AppConfig::lastAdExecutionKey);
    launch();
    EXPECT_EQ(hasLaunchedBefore(), std::nullopt);
    // Thirty seconds into the relaunch there is one start, and the form count stays at one from
    // the earlier run.
    advanceTo(30);
    EXPECT_EQ(onboarding(), nullptr);
    EXPECT_EQ(consent.record().formsShown.size(), 1u);
    EXPECT_EQ(starts().size(), 1u);
    EXPECT_EQ(hasLaunchedBefore(), true);
    EXPECT_EQ(preferences.store().date(AppConfig::lastAdExecutionKey), paced);
}

TEST_F(AppDelegateTest, ReleasedBeforeTheHandOverItLeavesNothingBehindAndNothingHappens) {
    launch();
    advanceTo(1.0);
    const std::weak_ptr<AppDelegate> weakDelegate = delegate;
    const std::weak_ptr<ui::Window> weakWindow = delegate->window;
    const std::weak_ptr<ui::ViewController> splash = root();
    // Dropping the last reference frees the window and the splash too; the timers left pending do
    // not keep them alive.
    delegate.reset();
    EXPECT_TRUE(weakDelegate.expired());
    EXPECT_TRUE(weakWindow.expired());
    EXPECT_TRUE(splash.expired());
    // A minute later the splash timer has had no effect: no start and no update.
    harness.advance(60);
    EXPECT_TRUE(ads.record().starts.empty());
    EXPECT_TRUE(consent.record().updateRequests.empty());
}

// The consent step of a returning user: the branch at 3.0, the timeout due
// at 7.0. Times are seconds since the launch.
struct ConsentCase {
    const char* name;
    // The form status at the 3.0 s branch. The available case is produced by an update run before
    // the branch.
    FormStatus atBranch;
    double answerAt;  // when the information update answers (0: no update)
    bool updateFails;
    FormStatus afterUpdate;
    // An empty optional leaves this unset in the script.
    std::optional<bool> formRequired;
    bool formFailsToLoad = false;
    double pickerOpenedAt = 0;  // 0: the user does not open the picker
    // The starts expected before a shown form is answered at 20.0.
    std::vector<double> startsBeforeForm;
    bool formShown = false;
    // The single seconds line expected, or null for none. AnswerInTime prints "1.5", the 4.5 - 3.0
    // wait from the branch to the answer.
    const char* secondsLine = nullptr;
};

// Prints a case by its name in gtest's output.
void PrintTo(const ConsentCase& c, std::ostream* out) { *out << c.name; }

class ConsentStepTest : public AppDelegateTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentStepTest, StartsTheAdsAsTheAnswersComeIn) {
    const ConsentCase& c = GetParam();
    setPassedOnboarding(true);
    // The delay counts from the branch: 4.5 - 3.0 = 1.5 s for AnswerInTime.
    if (c.answerAt > 0) consent.script().updateDelay = c.answerAt - splashDelay;
    if (c.updateFails) consent.script().updateError = sdk::Error{"offline"};
    consent.script().statusAfterUpdate = c.afterUpdate;
    consent.script().formRequired = c.formRequired;
    if (c.formFailsToLoad) consent.script().formLoadError = sdk::Error{"no form"};
    launch();
    // An update started at 1.0 s with a 0.5 s delay answers at 1.5 s. Its printed lines are then
    // cleared, so they do not count toward the step's own output.
    if (c.atBranch == FormStatus::available) {
        // Brought up to date before the branch (as by an earlier step).
        advanceTo(1.0);
        consent.script().updateDelay = 0.5;
        sdk::ConsentInformation::shared().requestConsentInfoUpdate(nullptr);
        advanceTo(2.0);
        ASSERT_EQ(sdk::ConsentInformation::shared().formStatus(), FormStatus::available);
        harness.clearLines();
    }
    // Taken after any earlier update, so only the step's own requests are counted.
    const std::size_t updatesBefore = consent.record().updateRequests.size();
    // In PickerOpen the answer at 6.0 s calls for a form, but with the picker open none is shown,
    // and the one start comes at 6.2 s.
    if (c.pickerOpenedAt > 0) {
        advanceTo(c.pickerOpenedAt);
        std::dynamic_pointer_cast<WelcomeViewController>(root())->didTapGalleryButton();
        harness.runUntilIdle();
        ASSERT_TRUE(qmtest::topPresented<ui::ImagePickerController>(window()));
    }

    advanceTo(20.0);
    expectTimes(starts(), c.startsBeforeForm);
    // One request when the script answers at all, none in FormFailsToLoad.
    EXPECT_EQ(consent.record().updateRequests.size() - updatesBefore, c.answerAt > 0 ? 1u : 0u)
        << "at most one request";
    if (c.secondsLine) {
        EXPECT_EQ(secondsLines(), std::vector<std::string>{c.secondsLine});
    } else {
        EXPECT_TRUE(secondsLines().empty());
    }
    const auto form = qmtest::ScriptedConsent::shownForm(window());
    EXPECT_EQ(form != nullptr, c.formShown);
    if (form) {
        EXPECT_EQ(form->presentingViewController(), root()) << "over the photo choice";
        // Even refused consent produces a start, at the moment the form is dismissed.
        ASSERT_TRUE(qmtest::ScriptedConsent::answerShownForm(harness, window(), sdk::ConsentAnswer::doNotConsent));
        const double dismissed = sinceLaunch(harness.now());
        auto expected = c.startsBeforeForm;
        expected.push_back(dismissed);
        expectTimes(starts(), expected);
    }
    advanceTo(60.0);
    // By 60 s there are no extra starts beyond those expected.
    EXPECT_EQ(starts().size(), c.startsBeforeForm.size() + (c.formShown ? 1 : 0));
    // However often the SDK starts, each format is loaded once.
    EXPECT_EQ(ads.record().loads.size(), 3u);
    EXPECT_EQ(hasLaunchedBefore(), true);
}

// For example, LateAnswer starts at the 7.0 s timeout and again at the 8.0 s answer, and prints
// "5.0" (8.0 - 3.0). FormRequired has no start before its form; its start comes at the form's
// dismissal.
const ConsentCase consentCases[] = {
    {"AnswerInTime", FormStatus::unknown, 4.5, false, FormStatus::unavailable, std::nullopt, false, 0, {4.5}, false,
     "1.5"},
    {"LateAnswer", FormStatus::unknown, 8.0, false, FormStatus::unavailable, std::nullopt, false, 0, {7.0, 8.0},
     false, "5.0"},
    {"ErrorInTime", FormStatus::unknown, 5.0, true, FormStatus::available, std::nullopt, false, 0, {5.0}, false,
     "2.0"},
    {"LateError", FormStatus::unknown, 9.0, true, FormStatus::available, std::nullopt, false, 0, {7.0, 9.0}, false,
     "6.0"},
    {"FormRequired", FormStatus::unknown, 4.0, false, FormStatus::available, true, false, 0, {}, true, "1.0"},
    {"AnswerStored", FormStatus::unknown, 4.0, false, FormStatus::available, false, false, 0, {4.0}, false, "1.0"},
    {"LateAnswerWithForm", FormStatus::unknown, 8.0, false, FormStatus::available, true, false, 0, {7.0}, true, "5.0"},
    {"StillUnknown", FormStatus::unknown, 4.0, false, FormStatus::unknown, std::nullopt, false, 0, {4.0}, false,
     "1.0"},
    {"FormFailsToLoad", FormStatus::available, 0, false, FormStatus::available, true, true, 0, {3.2}, false,
     nullptr},
    {"PickerOpen", FormStatus::unknown, 6.0, false, FormStatus::available, true, false, 5.0, {6.2}, false, "3.0"},
};

// Each instantiated test takes its case's name.
INSTANTIATE_TEST_SUITE_P(Cases, ConsentStepTest, ::testing::ValuesIn(consentCases),
                         [](const ::testing::TestParamInfo<ConsentCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qmtest
