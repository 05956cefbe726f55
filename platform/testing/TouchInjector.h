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
    // A tap on the middle of `view` (as it lies in the window now).
    void tap(const ui::View& view, std::int64_t finger = 0);

    // Two fingers, `first` and `first` + 1, `distance` apart on a level line
    // through `centre`. pinchDown puts them down one after the other;
    // pinchMove takes both, in each of `steps` events, evenly from where
    // they are to `distance` apart about `centre`; pinchUp lifts both in
    // one event.
    void pinchDown(cg::Point centre, double distance, std::int64_t first = 10);
    void pinchMove(cg::Point centre, double distance, int steps = 4, std::int64_t first = 10);
    void pinchUp(std::int64_t first = 10);
    void pinch(cg::Point centre, double fromDistance, double toDistance, int steps = 4, std::int64_t first = 10);

    // Ctrl + wheel at `location`: `notches` zoom steps (in when positive),
    // all at the present time on the clock.
    void ctrlWheel(cg::Point location, int notches);

    // Where the finger is, as last sent.
    cg::Point location(std::int64_t finger = 0) const;

private:
    void send(std::int64_t finger, ui::Touch::Phase phase, cg::Point location);
    void sendAll(const std::vector<ui::Window::TouchInput>& inputs);

    ui::Window& window_;
    struct Finger {
        std::int64_t id;
        cg::Point location;
    };
    std::vector<Finger> fingers_;
};

}  // namespace qmtest
