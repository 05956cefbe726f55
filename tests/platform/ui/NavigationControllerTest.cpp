/*
 * Tests for ui::NavigationController, run against a harness clock. Each test builds
 * RecordingControllers that append lifecycle events to one shared Log, places them in a navigation
 * controller inside a window, and compares the log after pushes, pops, presentations and
 * back-button taps. qmtest::finishTransitions runs pending transitions to their end and returns
 * the time it had to advance. Further tests check the content's safe area and first layout, using
 * StripContainer to shorten the space, and check the bar's styled look by reading pixels from a
 * window snapshot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "RecordingController.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/BarButtonItem.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout/LayoutConstraint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using qmtest::Log;
using qmtest::RecordingController;
// Tests advance the harness by fractions of this so they can stop partway through an animated push
// or pop.
constexpr double pushTime = ui::NavigationController::transitionDuration;

// The fixture's log and window are shared by every helper, so the controllers made by make() and
// the window used by show() report into the same Log.
class NavigationControllerTest : public qmtest::HarnessTest {
protected:
    // Clearing the log after the window appears leaves only the events caused by the test's later
    // steps.
    void show(std::shared_ptr<ui::ViewController> root) {
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        log->clear();
    }
    // An empty title is passed through as given, so the back button can fall back to its default
    // word.
    std::shared_ptr<RecordingController> make(const std::string& name, std::optional<std::string> title = {}) {
        auto controller = std::make_shared<RecordingController>(name, log);
        controller->setTitle(title);
        return controller;
    }
    void finish() { qmtest::finishTransitions(harness, *window); }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

// A is the root and B is pushed. The stack owns B only while B is in it or still sliding out.
TEST_F(NavigationControllerTest, APushMovesAppearanceToTheNewTopAndTheBackButtonReleasesIt) {
    auto first = make("A", "Crop");
    auto navigation = std::make_shared<ui::NavigationController>(first);
    show(navigation);
    EXPECT_EQ(first->navigationController(), navigation);
    EXPECT_EQ(navigation->navigationController(), nullptr);

    auto second = make("B");
    std::weak_ptr<RecordingController> weakSecond = second;
    // While the animation runs, only the will- events and B's first layout are logged. The did-
    // events wait for the animation to end.
    ASSERT_TRUE(navigation->push(second, true));
    EXPECT_EQ(*log, (Log{"B will-move ?", "B viewDidLoad", "A will-disappear animated", "B will-appear animated",
                         "B layout 390x844"}));
    EXPECT_EQ(navigation->topViewController(), second);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{first, second}));
    EXPECT_EQ(second->navigationController(), navigation);

    log->clear();
    // Halfway through the push, no event fires.
    harness.advance(pushTime / 2);
    EXPECT_TRUE(log->empty());
    // The harness already advanced half the push, so finishing needs only the other half.
    EXPECT_NEAR(qmtest::finishTransitions(harness, *window), pushTime / 2, 1e-6);
    EXPECT_EQ(*log, (Log{"A did-disappear animated", "B did-appear animated", "B did-move ?"}));
    // Once the push ends, the covered view leaves the window, and B's view, converted to window
    // space, covers the whole window.
    EXPECT_EQ(first->view()->window(), nullptr);
    EXPECT_EQ(second->view()->convertTo(second->view()->bounds(), nullptr), window->bounds());

    // The back button names the screen beneath and pops the top.
    auto back = navigation->navigationBar().backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTitle(), "Crop");
    log->clear();
    // Tapping the back button starts an animated pop. B's will-move reports no parent at once, but
    // its did-move comes only after it has slid out.
    qmtest::TouchInjector(*window).tap(*back);
    EXPECT_EQ(*log, (Log{"B will-move none", "B will-disappear animated", "A will-appear animated",
                         "A layout 390x844"}));
    EXPECT_EQ(navigation->topViewController(), first);
    second.reset();
    // The test drops its own reference, yet B stays alive because the running pop still holds it.
    EXPECT_FALSE(weakSecond.expired());  // still sliding out

    log->clear();
    // A full pop is left to finish here, so finishing it takes the whole transition duration.
    EXPECT_NEAR(qmtest::finishTransitions(harness, *window), pushTime, 1e-6);
    EXPECT_EQ(*log, (Log{"B did-disappear animated", "A did-appear animated", "B did-move none"}));
    EXPECT_TRUE(weakSecond.expired());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(navigation->navigationBar().backButton());
    EXPECT_EQ(navigation->popViewController(true), nullptr);  // the root stays
}

// While a transition runs, touches are withheld from the window and further stack changes are
// refused.
TEST_F(NavigationControllerTest, NoTouchIsDeliveredFromAPushUntilItEndsAndASecondPushIsRefused) {
    auto navigation = std::make_shared<ui::NavigationController>(make("A"));
    show(navigation);
    const cg::Point somewhere{195, 400};
    ASSERT_TRUE(qmtest::touchIsDelivered(*window, somewhere));

    ASSERT_TRUE(navigation->push(make("B"), true));
    EXPECT_FALSE(qmtest::touchIsDelivered(*window, somewhere));
    // C is refused, so after the push the stack holds only A and B.
    EXPECT_FALSE(navigation->push(make("C"), true));
    // A pop is also refused mid-push; it returns no controller.
    EXPECT_EQ(navigation->popViewController(true), nullptr);
    // At 90% of the duration the window still ignores touches; delivery resumes only when the push
    // ends.
    harness.advance(pushTime * 0.9);
    EXPECT_FALSE(qmtest::touchIsDelivered(*window, somewhere));
    finish();
    EXPECT_TRUE(qmtest::touchIsDelivered(*window, somewhere));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // Unanimated, the move ends on the next turn of the main queue.
    ASSERT_NE(navigation->popViewController(false), nullptr);
    EXPECT_TRUE(window->isIgnoringTouches());
    EXPECT_EQ(qmtest::finishTransitions(harness, *window), 0);
    EXPECT_TRUE(qmtest::touchIsDelivered(*window, somewhere));
}

// Outside a window, a push changes the stack at once. It logs only will-/did-move pairs and loads
// no view.
TEST_F(NavigationControllerTest, OffScreenTheStackChangesAtOnceAndOnlyTheTopLoadsAndAppears) {
    auto first = make("A");
    auto navigation = std::make_shared<ui::NavigationController>(first);
    auto second = make("B");
    // The animated flag has no effect off-screen: isTransitioning is false straight after the
    // push.
    ASSERT_TRUE(navigation->push(second, true));
    EXPECT_EQ(*log, (Log{"A will-move ?", "A did-move ?", "B will-move ?", "B did-move ?"}));
    EXPECT_FALSE(navigation->isTransitioning());
    // A controller already in the stack, or a null one, is refused.
    EXPECT_FALSE(navigation->push(second, true));  // already in the stack
    EXPECT_FALSE(navigation->push(nullptr, true));

    log->clear();
    // On-screen for the first time, only the top, B, loads and appears, unanimated. A's view stays
    // unloaded.
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    EXPECT_EQ(*log, (Log{"B viewDidLoad", "B will-appear", "B layout 390x844", "B did-appear"}));
    EXPECT_FALSE(first->isViewLoaded());
}

// Appearance reaches the top child through the container for full-screen
// presentations, and not at all for sheets.
TEST_F(NavigationControllerTest, FullScreenPresentationsReachTheTopChildAndSheetsDoNot) {
    // The presenter's own events are logged as root. The navigation controller itself logs
    // nothing, so its appearance is seen through B.
    auto presenter = make("root");
    show(presenter);
    auto navigation = std::make_shared<ui::NavigationController>(make("A"));
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    ASSERT_TRUE(navigation->push(make("B"), false));
    log->clear();
    ASSERT_TRUE(presenter->present(navigation, true));
    finish();
    EXPECT_EQ(*log, (Log{"B viewDidLoad", "root will-disappear animated", "B will-appear animated",
                         "B layout 390x844", "root did-disappear animated", "B did-appear animated"}));

    log->clear();
    auto top = navigation->topViewController();
    auto alert = std::make_shared<ui::AlertController>("Title", "Message", ui::AlertController::Style::alert);
    alert->addAction(std::make_shared<ui::AlertAction>("OK", ui::AlertAction::Style::default_));
    // Presenting from B ends up presented by the navigation controller. The alert's presentation
    // and dismissal log nothing for B.
    ASSERT_TRUE(top->present(alert, true));
    finish();
    EXPECT_EQ(navigation->presentedViewController(), alert);
    alert->dismiss(true);
    finish();
    EXPECT_TRUE(log->empty()) << (*log)[0];

    // Dismissing the full-screen navigation controller sends B's disappear events and the
    // presenter's appear events. The presenter lays out again at full size.
    navigation->dismiss(true);
    finish();
    EXPECT_EQ(*log, (Log{"B will-disappear animated", "root will-appear animated", "root layout 390x844",
                         "B did-disappear animated", "root did-appear animated"}));
}

// A container that holds its child above a 30-point strip along the bottom
// edge, the child's view pinned by constraints and placed before the
// container's own view exists.
class StripContainer : public ui::ViewController {
public:
    // Building the container loads the child's view and pins it to top_ before the container's own
    // view is loaded. viewDidLoad later places top_ itself.
    explicit StripContainer(std::shared_ptr<ui::ViewController> child) : child_(std::move(child)) {
        addChild(child_);
        const auto view = child_->view();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        top_->addSubview(view);
        ui::LayoutConstraint::activate({view->leadingAnchor().constraint(top_->leadingAnchor()),
                                        view->trailingAnchor().constraint(top_->trailingAnchor()),
                                        view->topAnchor().constraint(top_->topAnchor()),
                                        view->bottomAnchor().constraint(top_->bottomAnchor())});
        // didMove comes after addChild and after the view is placed, which completes the
        // parent–child link.
        child_->didMove(this);
    }
    void viewDidLoad() override {
        const auto root = view();
        // Both views opt out of autoresizing so that only the constraints below size them.
        for (const auto& v : {top_, strip_}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        // top_ ends where the strip begins and the strip is 30 points tall, so an 844-point root
        // gives the child 814 points.
        ui::LayoutConstraint::activate({top_->leadingAnchor().constraint(root->leadingAnchor()),
                                        top_->trailingAnchor().constraint(root->trailingAnchor()),
                                        top_->topAnchor().constraint(root->topAnchor()),
                                        top_->bottomAnchor().constraint(strip_->topAnchor()),
                                        strip_->leadingAnchor().constraint(root->leadingAnchor()),
                                        strip_->trailingAnchor().constraint(root->trailingAnchor()),
                                        strip_->bottomAnchor().constraint(root->bottomAnchor()),
                                        strip_->heightAnchor().constraint(30)});
    }

private:
    std::shared_ptr<ui::ViewController> child_;
    std::shared_ptr<ui::View> top_ = std::make_shared<ui::View>();
    std::shared_ptr<ui::View> strip_ = std::make_shared<ui::View>();
};

// Example, with window insets 47 at the top and 34 at the bottom plus both bar and strip: the top
// is 47 + 44 = 91, the bottom is 34 − 30 = 4, and the content is laid out at 844 − 30 = 814 points
// high.
TEST_F(NavigationControllerTest, TheContentsSafeAreaStartsAtTheBarsBottomAndItsFirstLayoutHasTheFinalSize) {
    struct Case {
        ui::EdgeInsets window;
        bool bar;
        bool strip;
        ui::EdgeInsets safeArea;
        const char* firstLayout;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, false, false, {0, 0, 0, 0}, "A layout 390x844"},
        {{47, 0, 34, 0}, false, false, {47, 0, 34, 0}, "A layout 390x844"},
        {{0, 0, 0, 0}, true, false, {44, 0, 0, 0}, "A layout 390x844"},
        {{47, 0, 34, 0}, true, false, {91, 0, 34, 0}, "A layout 390x844"},
        {{0, 0, 0, 0}, true, true, {44, 0, 0, 0}, "A layout 390x814"},
        {{47, 0, 34, 0}, true, true, {91, 0, 4, 0}, "A layout 390x814"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "window top " << c.window.top << ", bar " << c.bar << ", strip " << c.strip);
        // The screen's insets are set before the window is made, so the window's first layout
        // already uses them.
        ui::Screen::main().setSafeAreaInsets(c.window);
        log->clear();
        auto content = make("A");
        std::shared_ptr<ui::NavigationController> navigation;
        std::shared_ptr<ui::ViewController> root = content;
        if (c.bar) root = navigation = std::make_shared<ui::NavigationController>(content);
        if (c.strip) root = std::make_shared<StripContainer>(navigation);
        // A fresh window for each case keeps the previous case's controllers from appearing or
        // laying out again.
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();

        // One layout pass, at the final size, between will- and did-appear.
        EXPECT_EQ(std::count_if(log->begin(), log->end(), [](auto& l) { return l.find("layout") != l.npos; }), 1);
        // These appearances are unanimated, so the entries carry no "animated" suffix.
        const auto appear = std::find(log->begin(), log->end(), "A will-appear");
        EXPECT_EQ(Log(appear, log->end()), (Log{"A will-appear", c.firstLayout, "A did-appear"}));
        EXPECT_EQ(content->view()->safeAreaInsets(), c.safeArea);
        // The bar checks apply only to the cases that have a navigation controller.
        if (!navigation) continue;
        const auto& bar = navigation->navigationBar();
        // The bar sits just below the window's top inset and is 44 points tall.
        EXPECT_EQ(bar.convertTo(bar.bounds(), nullptr), cg::Rect(0, c.window.top, 390, 44));
        // The bar's background also fills the strip above it.
        const auto& background = *bar.backgroundView();
        EXPECT_EQ(background.convertTo(background.bounds(), nullptr), cg::Rect(0, 0, 390, c.window.top + 44));
    }
}

// Target for the bar items: each item calls one member function of the shared Screen, and the
// counts show which items were tapped.
struct Screen {
    int closes = 0, saves = 0;
    void didTapClose() { ++closes; }
    void didTapSave() { ++saves; }
};

// The bar style the crop and export screens share: an opaque background in
// the app's background colour, white titles, white items.
void styleBar(ui::NavigationBar& bar, ui::Color background) {
    ui::NavigationBarAppearance appearance;
    appearance.configureWithOpaqueBackground();
    appearance.setBackgroundColor(background);
    appearance.setTitleTextAttributes({ui::Color::white()});
    // The bar uses one of these three appearances depending on its state. Giving all three the
    // same one keeps the look fixed in every state.
    bar.setScrollEdgeAppearance(appearance);
    bar.setCompactAppearance(appearance);
    bar.setStandardAppearance(appearance);
    bar.setTintColor(ui::Color::white());
}

TEST_F(NavigationControllerTest, TheBarShowsTheTopTitleItsItemsInTheirTintsAndTapsThem) {
    const ui::Color background(16 / 255.0, 18 / 255.0, 20 / 255.0, 1);
    auto screen = std::make_shared<Screen>();
    auto crop = make("A", "Crop");
    auto close = std::make_shared<ui::BarButtonItem>(ui::AssetCatalog::image("cancel-button"),
                                                     ui::BarButtonItem::Style::plain, screen, &Screen::didTapClose);
    close->setTintColor(ui::Color::white());
    crop->navigationItem().setLeftBarButtonItem(close);
    auto navigation = std::make_shared<ui::NavigationController>(crop);
    auto& bar = navigation->navigationBar();
    // Before styleBar runs, the bar resolves to the default background colour.
    EXPECT_EQ(bar.currentAppearance().resolvedBackgroundColor(), ui::NavigationBarAppearance::defaultBackgroundColor());
    styleBar(bar, background);
    show(navigation);

    EXPECT_EQ(bar.backgroundView()->backgroundColor(), background);
    EXPECT_EQ(bar.titleLabel()->text(), "Crop");
    EXPECT_EQ(bar.titleLabel()->textColor(), ui::Color::white());
    ASSERT_TRUE(bar.leftButton());
    // A root has no back button, so the left slot holds the close item's image in its own tint.
    EXPECT_FALSE(bar.backButton());  // a root has nothing to go back to
    EXPECT_EQ(bar.leftButton()->currentImage(), close->image());
    EXPECT_EQ(bar.leftButton()->tintColor(), ui::Color::white());
    qmtest::TouchInjector finger(*window);
    finger.tap(*bar.leftButton());
    EXPECT_EQ(screen->closes, 1);

    // The pushed screen has no left item: the back button takes its place,
    // beside the screen's Save item, both in the bar's white.
    auto editor = make("B");
    auto save = std::make_shared<ui::BarButtonItem>(ui::BarButtonItem::SystemItem::save, screen, &Screen::didTapSave);
    editor->navigationItem().setRightBarButtonItem(save);
    navigation->push(editor, true);
    finish();
    // B was made without a title, so the bar's title is empty.
    EXPECT_EQ(bar.titleLabel()->text(), "");
    ASSERT_TRUE(bar.backButton());
    // Because B has no left item, the back button fills the left slot and takes the bar's white
    // tint.
    EXPECT_EQ(bar.leftButton(), bar.backButton());
    EXPECT_EQ(bar.backButton()->tintColor(), ui::Color::white());
    ASSERT_TRUE(bar.rightButton());
    EXPECT_EQ(bar.rightButton()->currentTitle(), "Save");
    EXPECT_EQ(bar.rightButton()->currentTitleColor(), ui::Color::white());
    finger.tap(*bar.rightButton());
    EXPECT_EQ(screen->saves, 1);

    // The snapshot is saved to disk, then read by point regions converted to pixels at the
    // screen's scale.
    const QImage picture = window->snapshot();
    qmtest::writeSnapshot(picture, "navigation-bar-back-and-save");
    const double scale = ui::Screen::main().scale();
    // With an empty title this part of the bar shows only the background colour, 16/18/20 as 8-bit
    // values.
    EXPECT_TRUE(qmtest::regionIs(picture, qmtest::pixelsOf({150, 5, 40, 30}, scale), QColor(16, 18, 20)));
    EXPECT_TRUE(qmtest::regionHas(picture, qmtest::pixelsOf(bar.backButton()->frame(), scale), Qt::white, 0.05));
    EXPECT_TRUE(qmtest::regionHas(picture, qmtest::pixelsOf(bar.rightButton()->frame(), scale), Qt::white, 0.05));

    // The items and the title change at once; the back button's word follows
    // the screen beneath.
    editor->navigationItem().setRightBarButtonItem(nullptr);
    EXPECT_FALSE(bar.rightButton());
    editor->setTitle("Edit");
    EXPECT_EQ(bar.titleLabel()->text(), "Edit");
    // Once the screen beneath loses its title, the back button shows the bar's default word.
    crop->setTitle(std::nullopt);
    EXPECT_EQ(bar.backButton()->currentTitle(), ui::NavigationBar::defaultBackTitle);
    // The screen beneath no longer drives the bar.
    crop->navigationItem().setLeftBarButtonItem(nullptr);
    EXPECT_TRUE(bar.backButton());
}

}  // namespace
