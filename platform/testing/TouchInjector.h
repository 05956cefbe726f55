#pragma once

#include <cstdint>

#include "platform/cg/Geometry.h"
#include "platform/ui/Window.h"

namespace qmtest {

// Synthetic fingers on a window. Points are in window coordinates; each
// step is one event that goes through the window's own hit testing and
// touch delivery, in a turn of the main queue of its own (the queue runs
// what is due before and after it). The clock is left alone: tests advance
// it between steps where time matters.
class TouchInjector {
public:
    explicit TouchInjector(ui::Window& window) : window_(window) {}

    void down(cg::Point location, std::int64_t finger = 0);
    void move(cg::Point location, std::int64_t finger = 0);
    // Lifts the finger where it is, or after a last move to `location`.
    void up(std::int64_t finger = 0);
    void up(cg::Point location, std::int64_t finger = 0);
    void cancel(std::int64_t finger = 0);

    // Down at `from`, `steps` even moves to `to`, up there.
    void drag(cg::Point from, cg::Point to, int steps = 4, std::int64_t finger = 0);
    void tap(cg::Point location, std::int64_t finger = 0);

    // Where the finger is, as last sent.
    cg::Point location(std::int64_t finger = 0) const;

private:
    void send(std::int64_t finger, ui::Touch::Phase phase, cg::Point location);

    ui::Window& window_;
    struct Finger {
        std::int64_t id;
        cg::Point location;
    };
    std::vector<Finger> fingers_;
};

}  // namespace qmtest
