#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

class ApplicationTest : public qmtest::HarnessTest {
protected:
    // Application::main closes the worker queues as it ends; the next test
    // of the program needs them open.
    void TearDown() override { ns::WorkerQueue::reopenAllForTesting(); }
};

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

// Application::main with the delegate `factory` makes, under a safety net:
// a loop that never ends fails instead of hanging.
int runApplication(const std::function<std::shared_ptr<ui::ApplicationDelegate>()>& factory) {
    QObject guard;
    QTimer::singleShot(20000, &guard, [] { QCoreApplication::exit(99); });
    char name[] = "test";
    char* argv[] = {name, nullptr};
    return ui::Application::main(1, argv, factory);
}

TEST_F(ApplicationTest, RunsTheDelegatesLaunchThenTheLoopUntilTheWindowIsClosed) {
    auto seen = std::make_shared<Seen>();
    std::weak_ptr<ClosingDelegate> made;
    const int status = runApplication([&] {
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

// Starts work on a worker queue once active: a block that runs until the
// queues close, and one behind it; then closes the window.
class WorkingDelegate : public ClosingDelegate {
public:
    WorkingDelegate(std::shared_ptr<Seen> seen, ns::WorkerQueue& queue) : ClosingDelegate(std::move(seen)), queue(queue) {}

    void applicationDidBecomeActive(ui::Application& application) override {
        auto started = std::make_shared<std::promise<void>>();
        auto running = started->get_future();
        queue.async([this, started] {
            started->set_value();
            while (!ns::WorkerQueue::isClosing()) std::this_thread::yield();
            ns::MainQueue::shared().async([this] { ++mainBlocksRun; });
            runningFinished = true;
        });
        queue.async([this] { waitingRan = true; });
        running.wait();
        ClosingDelegate::applicationDidBecomeActive(application);
    }

    ns::WorkerQueue& queue;
    std::atomic<bool> runningFinished{false}, waitingRan{false};
    int mainBlocksRun = 0;
};

TEST_F(ApplicationTest, WhenTheLoopReturnsTheWorkerQueuesFinishTheirRunningBlocksAndTakeNothingMore) {
    ns::WorkerQueue queue;
    auto seen = std::make_shared<Seen>();
    std::shared_ptr<WorkingDelegate> delegate;
    const int status = runApplication([&] {
        delegate = std::make_shared<WorkingDelegate>(seen, queue);
        return delegate;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(delegate->runningFinished) << "the running block finished before main returned";
    EXPECT_FALSE(delegate->waitingRan) << "the waiting block was dropped";
    EXPECT_TRUE(ns::MainQueue::shared().isEmpty()) << "what it left for the main thread went";
    EXPECT_EQ(delegate->mainBlocksRun, 0);

    bool late = false;
    queue.async([&] { late = true; });
    ns::WorkerQueue::waitForAll();
    EXPECT_FALSE(late) << "a closed queue takes no new block";

    ns::WorkerQueue::reopenAllForTesting();
    queue.async([&] { late = true; });
    queue.waitUntilIdle();
    EXPECT_TRUE(late);
}

}  // namespace
