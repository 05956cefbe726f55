/*
 * Tests run ui::Application::main from start to finish, each with a delegate that a factory
 * builds. Every delegate shows a window at launch and closes it once the application is active,
 * and that close is what lets the loop return. runApplication adds a timer that ends the loop with
 * status 99, so a hang fails the status check instead of blocking the run. The ClosingDelegate
 * subclasses add work during activation: worker-queue blocks, termination signals sent with kill,
 * an ignored SIGHUP, or a photo save. Each test then checks what main left behind: the delegate
 * released, the queues closed, signal actions restored, descriptors unchanged and files complete.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/cg/qt/QImageBridge.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TemporaryPictures.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Photos/PhotoAlbum.h"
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
    // Counted in applicationDidFinishLaunching; the first test expects exactly one launch per run
    // of main.
    int launches = 0;
    // Counted in applicationDidBecomeActive; the first test expects one activation, not one per
    // loop pass.
    int activations = 0;
    // Empty until activation, then set to what the application answered for the delegate's window.
    // The first test expects portrait, the delegate's own answer, so the application's query
    // reaches the delegate.
    std::optional<ui::InterfaceOrientationMask> orientations;
};

// Shows a window at launch and, once the application is active, closes it
// as its user would.
class ClosingDelegate : public ui::ApplicationDelegate {
public:
    // The counts sit in a shared Seen so the test can still read them after main has destroyed the
    // delegate.
    explicit ClosingDelegate(std::shared_ptr<Seen> seen) : seen(std::move(seen)) {}

    // Keeps the full-screen window in `window` so that applicationDidBecomeActive can ask about it
    // and later close it.
    bool applicationDidFinishLaunching(ui::Application&) override {
        ++seen->launches;
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        return true;
    }
    void applicationDidBecomeActive(ui::Application& application) override {
        ++seen->activations;
        // Asks the application rather than calling the delegate's override directly, so the test
        // checks the path through ui::Application.
        seen->orientations = application.supportedInterfaceOrientations(window.get());
        // The close is posted to the main queue rather than done inline, so it runs as a separate
        // block on the main queue, not inside this callback. The block captures `this`, so the
        // delegate has to live until the block runs.
        ns::MainQueue::shared().async([this] { window->nativeWindow()->close(); });
    }
    ui::InterfaceOrientationMask supportedInterfaceOrientations(ui::Application&, ui::Window*) override {
        return ui::InterfaceOrientationMask::portrait;
    }

    std::shared_ptr<Seen> seen;
    // The delegate owns the window; once the delegate is released, nothing in this code keeps the
    // window alive.
    std::shared_ptr<ui::Window> window;
};

// Application::main with the delegate `factory` makes, under a safety net:
// a loop that never ends fails instead of hanging.
int runApplication(const std::function<std::shared_ptr<ui::ApplicationDelegate>()>& factory) {
    // The single-shot timer is tied to `guard`, so it is dropped when runApplication returns and
    // cannot end a later test's loop.
    QObject guard;
    // 20000 ms; 99 is any status other than the 0 that every test expects.
    QTimer::singleShot(20000, &guard, [] { QCoreApplication::exit(99); });
    // Application::main takes a writable argv ending in a null pointer, as a C main does.
    char name[] = "test";
    char* argv[] = {name, nullptr};
    return ui::Application::main(1, argv, factory);
}

TEST_F(ApplicationTest, RunsTheDelegatesLaunchThenTheLoopUntilTheWindowIsClosed) {
    auto seen = std::make_shared<Seen>();
    // A weak pointer lets the test watch the delegate without keeping it alive, so its expiry
    // shows that main let go of its own reference.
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
    // The shared application stays reachable after main returns, but its delegate has been
    // cleared.
    EXPECT_EQ(ui::Application::shared().delegate(), nullptr);
}

// Starts work on a worker queue once active: a block that runs until the
// queues close, and one behind it; then closes the window.
class WorkingDelegate : public ClosingDelegate {
public:
    // Holds the queue by reference, so the queue must outlive the delegate; the test declares it
    // before running main.
    WorkingDelegate(std::shared_ptr<Seen> seen, ns::WorkerQueue& queue) : ClosingDelegate(std::move(seen)), queue(queue) {}

    void applicationDidBecomeActive(ui::Application& application) override {
        auto started = std::make_shared<std::promise<void>>();
        auto running = started->get_future();
        // Spins until the queues start closing, then posts a block to the main queue. The test
        // expects that block never to run and the main queue to be empty, so main discards what is
        // posted this late.
        queue.async([this, started] {
            started->set_value();
            while (!ns::WorkerQueue::isClosing()) std::this_thread::yield();
            ns::MainQueue::shared().async([this] { ++mainBlocksRun; });
            runningFinished = true;
        });
        // Queued behind the spinning block; the test expects it to be dropped because the queues
        // close before it can start.
        queue.async([this] { waitingRan = true; });
        // Waits until the first block is really running, so the closing happens during that block
        // rather than before it starts.
        running.wait();
        ClosingDelegate::applicationDidBecomeActive(application);
    }

    ns::WorkerQueue& queue;
    // Atomic because worker threads set these flags and the test thread reads them after main
    // returns.
    std::atomic<bool> runningFinished{false}, waitingRan{false};
    // Plain int: only a main-queue block would touch it, and the test expects that block never to
    // run.
    int mainBlocksRun = 0;
};

TEST_F(ApplicationTest, WhenTheLoopReturnsTheWorkerQueuesFinishTheirRunningBlocksAndTakeNothingMore) {
    ns::WorkerQueue queue;
    auto seen = std::make_shared<Seen>();
    // The test keeps its own reference so it can read the delegate's flags after main has dropped
    // its reference.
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

    // After main returns, the queue stays closed. A block posted now is not taken, and waitForAll
    // returns without running it.
    bool late = false;
    queue.async([&] { late = true; });
    ns::WorkerQueue::waitForAll();
    EXPECT_FALSE(late) << "a closed queue takes no new block";

    // The same queue object takes work again once reopened, and waitUntilIdle waits for that
    // block.
    ns::WorkerQueue::reopenAllForTesting();
    queue.async([&] { late = true; });
    queue.waitUntilIdle();
    EXPECT_TRUE(late);
}

// Once active, starts a block on a worker queue and sends the process
// `signal` (as `kill` from a terminal would) while it runs. The block goes
// on until the queues close, gets a second `signal` while the app quits,
// and only then finishes (it outlives the delegate).
class SignalledDelegate : public ClosingDelegate {
public:
    // The flag is shared with the test because the running block sets it after the delegate is
    // gone.
    SignalledDelegate(ns::WorkerQueue& queue, int signal, std::shared_ptr<std::atomic<bool>> runningFinished)
        : ClosingDelegate(std::make_shared<Seen>()), queue(queue), signal(signal), runningFinished(std::move(runningFinished)) {}

    void applicationDidBecomeActive(ui::Application&) override {
        auto started = std::make_shared<std::promise<void>>();
        auto running = started->get_future();
        // The block captures copies of the signal and of the shared flag, never `this`, because it
        // finishes after the delegate has been destroyed. Its second kill lands while the
        // application quits, and the test expects main to still wait for the block.
        queue.async([signal = signal, started, finished = runningFinished] {
            started->set_value();
            while (!ns::WorkerQueue::isClosing()) std::this_thread::yield();
            ::kill(::getpid(), signal);
            *finished = true;
        });
        // The first signal goes out only once the block is running, so the block is already under
        // way when the signal arrives.
        running.wait();
        ::kill(::getpid(), signal);
    }

    ns::WorkerQueue& queue;
    const int signal;
    std::shared_ptr<std::atomic<bool>> runningFinished;
};

// The open descriptors of this process, by what they name.
std::vector<std::string> openDescriptors() {
    // Each entry under /proc/self/fd is a link to what that descriptor names. Sorting makes two
    // snapshots comparable no matter what order the directory lists them in.
    std::vector<std::string> found;
    for (const QFileInfo& entry : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        found.push_back(entry.symLinkTarget().toStdString());
    std::sort(found.begin(), found.end());
    return found;
}

// Passing a null new action only reads the signal's current disposition and leaves it unchanged.
struct sigaction actionOf(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

TEST_F(ApplicationTest, ATerminationSignalEndsTheRunAsAClosedWindowDoesAndASecondOneWaitsForTheQuit) {
    // The same checks run for each of the three termination signals, with a fresh queue and flag
    // each time.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        // Taken before main runs, so any descriptor that the run opens for signal handling and
        // keeps open shows up as a difference.
        const auto descriptors = openDescriptors();
        ns::WorkerQueue queue;
        auto runningFinished = std::make_shared<std::atomic<bool>>(false);
        std::weak_ptr<SignalledDelegate> made;
        const int status = runApplication([&] {
            auto delegate = std::make_shared<SignalledDelegate>(queue, signal, runningFinished);
            made = delegate;
            return delegate;
        });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(made.expired()) << "the delegate went, as on a closed window";
        EXPECT_TRUE(*runningFinished) << "the running block finished before main returned";
        // After main returns, the disposition of each signal is SIG_DFL again.
        EXPECT_EQ(actionOf(signal).sa_handler, SIG_DFL) << "the signal's default action is back";
        EXPECT_EQ(openDescriptors(), descriptors);
        // Reopened inside the loop because each run of main closes the queues, and TearDown only
        // runs once after the last signal.
        ns::WorkerQueue::reopenAllForTesting();
    }
}

// Checks, while active, what a signal the process ignores does, then
// closes the window.
class IgnoringDelegate : public ClosingDelegate {
public:
    using ClosingDelegate::ClosingDelegate;

    // Sends SIGHUP to the process while the loop runs. The process goes on because the signal is
    // ignored, and the delegate then checks that the disposition is still SIG_IGN.
    void applicationDidBecomeActive(ui::Application& application) override {
        ::kill(::getpid(), SIGHUP);
        ignoredWhileRunning = actionOf(SIGHUP).sa_handler == SIG_IGN;
        ClosingDelegate::applicationDidBecomeActive(application);
    }

    bool ignoredWhileRunning = false;
};

TEST_F(ApplicationTest, ASignalTheProcessStartedOutIgnoringStaysIgnored) {
    // Ignores SIGHUP before main starts, and keeps the previous action so that the last line can
    // put it back for later tests.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ::sigaction(SIGHUP, &ignore, &previous);
    std::shared_ptr<IgnoringDelegate> delegate;
    const int status = runApplication([&] {
        delegate = std::make_shared<IgnoringDelegate>(std::make_shared<Seen>());
        return delegate;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(delegate->ignoredWhileRunning) << "as under nohup";
    // Main must not install a handler for a signal the process already ignored, nor reset it to
    // the default when it ends.
    EXPECT_EQ(actionOf(SIGHUP).sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &previous, nullptr);
}

// Once active, saves a photo into the album and, as soon as the write has
// begun (its folder is made), sends the process SIGTERM.
class SavingDelegate : public ClosingDelegate {
public:
    SavingDelegate(std::string album, std::shared_ptr<ui::Image> photo)
        : ClosingDelegate(std::make_shared<Seen>()), album(std::move(album)), photo(std::move(photo)) {}

    void applicationDidBecomeActive(ui::Application&) override {
        // Starts the save with no completion handler; the album folder appearing is the only sign
        // that the write has begun.
        ui::PhotoAlbum::write(photo, nullptr);
        // The one-minute limit stops a write that never starts from spinning forever; writeBegan
        // records which of the two ended the wait.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!std::filesystem::exists(album) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        writeBegan = std::filesystem::exists(album);
        ::kill(::getpid(), SIGTERM);
    }

    const std::string album;
    const std::shared_ptr<ui::Image> photo;
    bool writeBegan = false;
};

// Saves through the full application run and then checks the album folder for exactly one whole
// PNG.
TEST_F(ApplicationTest, ASaveUnderWayWhenTheAppIsToldToTerminateIsWrittenWhole) {
    qmtest::TemporaryPictures pictures;
    // Every pixel gets its own pattern, for example (10, 3) becomes qRgb(70, 33, 9), so any
    // missing or damaged part of the saved file shows in the comparison.
    QImage pixels(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) pixels.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x ^ y) % 256));
    std::shared_ptr<SavingDelegate> delegate;
    const int status = runApplication([&] {
        delegate = std::make_shared<SavingDelegate>(pictures.albumPath(), ui::Image::make(cg::imageFromQImage(pixels)));
        return delegate;
    });
    EXPECT_EQ(status, 0);
    // ASSERT rather than EXPECT: if the write never began, the checks on the file below would
    // prove nothing.
    ASSERT_TRUE(delegate->writeBegan);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(pictures.albumPath()))
        names.push_back(entry.path().filename().string());
    // A single entry means no partial or temporary file was left beside the photo.
    ASSERT_EQ(names.size(), 1u) << "the photo's file and nothing else";
    EXPECT_TRUE(names[0].ends_with(".png") && !names[0].starts_with("."));
    const QImage saved(QString::fromStdString(pictures.albumPath() + "/" + names[0]));
    // Converted first because the loaded PNG's format need not be RGB32, while the pixel values
    // must still match.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), pixels) << "written whole";
}

}  // namespace
