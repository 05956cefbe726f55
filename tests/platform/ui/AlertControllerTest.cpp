/*
 * Presents alert-style AlertControllers over a logging root in a shown window and taps their
 * buttons with injected touches. It checks that a tapped action first dismisses the alert and only
 * then runs its handler, that two actions sit side by side and three stack, that an action without
 * a handler still closes the alert, and that the wrapped message and dimmed backdrop show in a
 * snapshot. finish() completes the pending transitions that each step relies on.
 */
#include "platform/ui/Controllers/AlertController.h"

#include <gtest/gtest.h>

#include <memory>

#include "RecordingController.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/testing/TouchInjector.h"
#include "platform/testing/Transitions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using qmtest::Log;
using Style = ui::AlertAction::Style;

class AlertControllerTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        log->clear();
    }
    // Every alert in these tests uses the alert style; title and message may each be absent.
    std::shared_ptr<ui::AlertController> make(std::optional<std::string> title, std::optional<std::string> message) {
        return std::make_shared<ui::AlertController>(std::move(title), std::move(message),
                                                     ui::AlertController::Style::alert);
    }
    void finish() { qmtest::finishTransitions(harness, *window); }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<qmtest::RecordingController> root = std::make_shared<qmtest::RecordingController>("root", log);
};

TEST_F(AlertControllerTest, ATappedActionDismissesTheAlertAndThenRunsItsHandler) {
    auto alert = make("Delete?", "It cannot be undone.");
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    auto ran = std::make_shared<Log>();
    // Cancel's handler logs only the action's title.
    alert->addAction(std::make_shared<ui::AlertAction>("Cancel", Style::cancel, [ran](ui::AlertAction& action) {
        ran->push_back(action.title());
    }));
    alert->addAction(std::make_shared<ui::AlertAction>(
        "Delete", Style::destructive, [ran, weakAlert, root = root](ui::AlertAction& action) {
            // The alert is gone when its handler runs.
            ran->push_back(action.title() + (weakAlert.expired() && !root->presentedViewController() ? " after" : ""));
        }));
    ASSERT_TRUE(root->present(alert, true));
    finish();
    // A sheet: the presenter stays on screen and is not told.
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(root->view()->window(), window.get());

    // Two buttons side by side along the box's bottom, the box centred.
    const auto& buttons = alert->actionButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->currentTitle(), "Cancel");
    EXPECT_EQ(buttons[1]->currentTitleColor(), ui::Color::systemRed());
    const cg::Rect box = alert->boxView()->convertTo(alert->boxView()->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(box.size.width, ui::AlertController::boxWidth);
    // 195 is half the window's 390-point width, so the box is centred.
    EXPECT_DOUBLE_EQ(box.midX(), 195);
    // The second button starts at half the box's width and its bottom is the box's bottom, so the
    // two share the bottom row.
    EXPECT_DOUBLE_EQ(buttons[1]->frame().minX(), box.size.width / 2);
    EXPECT_DOUBLE_EQ(buttons[1]->frame().maxY(), box.size.height);

    // Dropping the test's reference leaves the presentation as the alert's only owner; the button
    // pointers were copied, so they stay usable.
    alert.reset();
    qmtest::TouchInjector finger(*window);
    finger.tap(*buttons[1]);
    // The handler has not run right after the tap; it waits until the dismissal finishes.
    EXPECT_TRUE(ran->empty());
    finish();
    EXPECT_EQ(*ran, (Log{"Delete after"}));
    EXPECT_TRUE(weakAlert.expired());
    EXPECT_TRUE(log->empty());
}

TEST_F(AlertControllerTest, ThreeActionsStandOneUnderAnotherAndAnActionWithoutAHandlerOnlyCloses) {
    auto alert = make("Success", std::nullopt);
    for (const char* title : {"One", "Two", "Three"})
        alert->addAction(std::make_shared<ui::AlertAction>(title, Style::default_));
    ASSERT_TRUE(root->present(alert, false));
    finish();
    const auto buttons = alert->actionButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // Each button starts at x = 0 and its top is the bottom of the one above, so the three stand
    // in a column.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        EXPECT_DOUBLE_EQ(buttons[i]->frame().minX(), 0);
        EXPECT_DOUBLE_EQ(buttons[i]->frame().minY(), buttons[i - 1]->frame().maxY());
    }
    // "Three" was added with no handler, yet tapping it still dismisses the alert.
    qmtest::TouchInjector(*window).tap(*buttons[2]);
    finish();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AlertControllerTest, PictureOfASaveResult) {
    auto alert = make("Warning", "Quillmoren requires access to gallery to save your photo");
    alert->addAction(std::make_shared<ui::AlertAction>("OK", Style::default_));
    root->view()->setBackgroundColor(ui::Color::white());
    ASSERT_TRUE(root->present(alert, true));
    finish();
    const QImage picture = window->snapshot();
    qmtest::writeSnapshot(picture, "alert-warning");

    // The message wraps inside the box; the backdrop dims what lies beneath.
    const auto* message = dynamic_cast<const ui::Label*>(alert->boxView()->subviews()[1].get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Quillmoren requires access to gallery to save your photo");
    // More than 26 points of height means the text wrapped onto at least a second line.
    EXPECT_GT(message->frame().size.height, 2 * 13);  // two lines of 13-point text
    const double scale = ui::Screen::main().scale();
    // A 40 × 40 point area at y = 700 lies outside the box, where the white root shows as grey 153
    // under the backdrop.
    EXPECT_TRUE(qmtest::regionIs(picture, qmtest::pixelsOf({20, 700, 40, 40}, scale), QColor(153, 153, 153)));
}

}  // namespace
