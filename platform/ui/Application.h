#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/InterfaceOrientationMask.h"

namespace ui {

class Application;
class Window;

// What the program tells the application object and answers it.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // Called once, before the main loop runs: where the program makes its
    // window key and visible. The answer is not used.
    virtual bool applicationDidFinishLaunching(Application& application) {
        (void)application;
        return true;
    }
    // Called when the application becomes the active one: once the main
    // loop has started, and again each time it comes back to the front.
    virtual void applicationDidBecomeActive(Application& application) { (void)application; }
    // The orientations the application's windows may take.
    virtual InterfaceOrientationMask supportedInterfaceOrientations(Application& application, Window* window) {
        (void)application;
        (void)window;
        return InterfaceOrientationMask::allButUpsideDown;
    }
};

// The running program: the Qt application object, the main run loop, the
// application delegate and the windows on the screen.
class Application {
public:
    static Application& shared();

    // Makes the Qt application object (unless one exists), makes the
    // delegate with `delegateFactory` and keeps it for the run, calls its
    // launch-finished callback once, then runs the main run loop until it
    // stops: when the last window is closed, or SIGTERM, SIGINT or SIGHUP
    // comes (ui::QuitSignals), the status is 0. Returns that
    // status, after closing the worker queues (ns::WorkerQueue::closeAll),
    // letting the delegate go, waiting for the blocks the queues were
    // running and dropping the main queue's blocks, all before the Qt
    // application object it made goes.
    static int main(int argc, char** argv, const std::function<std::shared_ptr<ApplicationDelegate>()>& delegateFactory);

    // The delegate while main runs.
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    // The orientations `window` may take: the delegate's answer (a phone's
    // default, all but upside down, without a delegate).
    InterfaceOrientationMask supportedInterfaceOrientations(Window* window);

    // The window made key and visible last, while it lives.
    Window* keyWindow() const { return windows_.empty() ? nullptr : windows_.back(); }

private:
    friend class Window;
    void windowBecameKey(Window* window);
    void windowWentAway(Window* window);
    // Follows the window system's word on whether the application is in front.
    void setActive(bool active);

    std::vector<Window*> windows_;
    std::shared_ptr<ApplicationDelegate> delegate_;
    bool active_ = false;
};

}  // namespace ui
