#pragma once

#include <functional>
#include <vector>

namespace ui {

class Window;

// The running program: the Qt application object, the main run loop and
// the windows on the screen.
class Application {
public:
    static Application& shared();

    // Makes the Qt application, calls `didFinishLaunching` once (where the
    // program makes its window key and visible), then runs the main run loop
    // until it stops. Returns the loop's exit code.
    static int main(int argc, char** argv, const std::function<void()>& didFinishLaunching);

    // The window made key and visible last, while it lives.
    Window* keyWindow() const { return windows_.empty() ? nullptr : windows_.back(); }

private:
    friend class Window;
    void windowBecameKey(Window* window);
    void windowWentAway(Window* window);

    std::vector<Window*> windows_;
};

}  // namespace ui
