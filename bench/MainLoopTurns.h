// The app's main loop, turned by hand in a timing program: each turn is one
// input event, one pass over the due main-queue blocks, or one paint of the
// window, and the loop notes the longest turn since it was last cleared: how
// long the window could not answer a touch (nor turn a spinner) meanwhile.
// Between turns it waits as the app's loop waits for an event, and it keeps
// the virtual clock level with the time that passed, so that delayed blocks,
// display frames and animations come due as they would in the app.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "platform/ns/Clock.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/testing/Harness.h"

namespace qmbench {

class MainLoopTurns {
public:
    using Clock = std::chrono::steady_clock;

    explicit MainLoopTurns(qmtest::Harness& harness) : harness_(harness) {}

    // One turn: runs `work` and notes how long it held the thread.
    template <class Work>
    void turn(Work&& work) {
        const auto start = Clock::now();
        work();
        const double ms = millisecondsSince(start);
        if (std::getenv("QM_TRACE") && ms > 15) std::fprintf(stderr, "--- turn %.1f ms\n", ms);
        longest_ = std::max(longest_, ms);
    }

    // One turn over the blocks due now, after the virtual clock has caught
    // up with the time that passed. Returns whether a block ran.
    bool runDue() {
        bool ran = false;
        turn([&] {
            const auto now = Clock::now();
            const double passed = std::chrono::duration<double>(now - lastTurn_).count();
            lastTurn_ = now;
            harness_.advance(std::min(passed, 0.1));
            ran = ns::MainQueue::shared().runDue();
        });
        return ran;
    }

    // Turns until `done` holds after a turn. Exits the program, saying
    // `what`, when it does not within a minute: a timing of a step that never
    // happened would be a number that means nothing.
    void until(const std::function<bool()>& done, const char* what) {
        const auto start = Clock::now();
        while (!done()) {
            if (!runDue()) std::this_thread::sleep_for(std::chrono::microseconds(100));
            if (millisecondsSince(start) > 60'000) {
                std::fprintf(stderr, "\nstep did not happen: %s\n", what);
                std::exit(2);
            }
        }
    }

    // Turns until the work on other threads has ended and nothing is due.
    void untilIdle() {
        for (;;) {
            auto idle = std::async(std::launch::async, [] { ns::WorkerQueue::waitForAll(); });
            while (idle.wait_for(std::chrono::microseconds(200)) != std::future_status::ready) runDue();
            if (!runDue()) return;
        }
    }

    // The longest turn since the last clear, in milliseconds.
    double longest() const { return longest_; }
    void clear() {
        longest_ = 0;
        lastTurn_ = Clock::now();
    }

    static double millisecondsSince(Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

private:
    qmtest::Harness& harness_;
    double longest_ = 0;
    Clock::time_point lastTurn_ = Clock::now();
};

}  // namespace qmbench
