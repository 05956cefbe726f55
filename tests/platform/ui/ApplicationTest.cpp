#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>

#include "platform/ns/MainQueue.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

using ApplicationTest = qmtest::HarnessTest;

// What a delegate saw, kept beyond its life.
struct Seen {
    int launches = 0;
    int activations = 0;
    std::optional<ui::InterfaceOrientationMask> orientations;
};

// Shows a window at launch and, once the application is active, closes it
// as its user would.
class ClosingDelegate : public ui::ApplicationDelegate {
public:
    explicit ClosingDelegate(std::shared_ptr<Seen> seen) : seen(std::move(seen)) {}

    bool applicationDidFinishLaunching(ui::Application&) override {
        ++seen->launches;
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        return true;
    }
    void applicationDidBecomeActive(ui::Application& application) override {
        ++seen->activations;
        seen->orientations = application.supportedInterfaceOrientations(window.get());
        ns::MainQueue::shared().async([this] { window->nativeWindow()->close(); });
    }
    ui::InterfaceOrientationMask supportedInterfaceOrientations(ui::Application&, ui::Window*) override {
        return ui::InterfaceOrientationMask::portrait;
    }

    std::shared_ptr<Seen> seen;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ApplicationTest, RunsTheDelegatesLaunchThenTheLoopUntilTheWindowIsClosed) {
    auto seen = std::make_shared<Seen>();
    std::weak_ptr<ClosingDelegate> made;
    // A safety net, gone with the test: a loop that never ends fails
    // instead of hanging.
    QObject guard;
    QTimer::singleShot(20000, &guard, [] { QCoreApplication::exit(99); });

    char name[] = "test";
    char* argv[] = {name, nullptr};
    const int status = ui::Application::main(1, argv, [&] {
        auto delegate = std::make_shared<ClosingDelegate>(seen);
        made = delegate;
        return delegate;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen->launches, 1);
    EXPECT_EQ(seen->activations, 1);
    EXPECT_EQ(seen->orientations, ui::InterfaceOrientationMask::portrait);
    EXPECT_TRUE(made.expired());
    EXPECT_EQ(ui::Application::shared().delegate(), nullptr);
}

}  // namespace
