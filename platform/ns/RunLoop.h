#pragma once

namespace ns {

// The main thread's run loop. In the program it is Qt's event loop, which
// also runs the main queue's blocks when their deadlines come; in tests the
// harness drains the main queue itself on the virtual clock.
class RunLoop {
public:
    // Runs until stopMain(); needs the Qt application object to exist. Once
    // it returns no thread wakes the loop any more: blocks added from then
    // on wait in the main queue, unrun.
    static int runMain();
    static void stopMain();
};

}  // namespace ns
