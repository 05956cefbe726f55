#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "platform/cg/Geometry.h"
#include "platform/ns/Clock.h"

class QObject;
class QWindow;

namespace ui {
class Image;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace qmtest {

class Harness;

// A window of the window system showing a root view or controller, for tests
// that run under xvfb-run with Qt's xcb platform (QT_QPA_PLATFORM=xcb). The
// pointer drives it through the X server (xdotool: press, move, release,
// Ctrl + wheel); fingers, which the X server cannot make, come through the
// window's own touch events. Time is the harness's virtual clock: the waits
// here are for the window system's events and paints, never for time.
// Every step runs the main queue's due blocks, so a change lands and is
// committed before the next.
class RealWindow {
public:
    // Empty when the program runs on the xcb platform with xdotool at hand;
    // otherwise what is missing.
    static std::string unavailableReason();

    // For tests that show the public-domain portrait in a real window: the
    // portrait decoded, or in `problem` why the test cannot run (no real
    // window, the portrait's package missing, a decoding failure).
    struct Portrait {
        std::shared_ptr<ui::Image> photo;
        std::string problem;
    };
    static Portrait portrait();

    // Opens a window of `size` points (the screen's scale is the window
    // system's, 1 under Xvfb) and waits until it shows `root`, which fills it.
    RealWindow(Harness& harness, cg::Size size, std::shared_ptr<ui::View> root);
    RealWindow(Harness& harness, cg::Size size, std::shared_ptr<ui::ViewController> root);
    // ---- A window the program made ----
    // Watches `window`, which the program under test has made and made key
    // and visible itself (as an application's launch does), and waits for
    // its first paint. Set the screen's scale to the window system's
    // (ui::Screen::main().setScale(0)) before the program makes its layers.
    RealWindow(Harness& harness, std::shared_ptr<ui::Window> window);
    // ---- end of a window the program made ----
    ~RealWindow();
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    ui::Window& window() { return *window_; }

    // The pointer, through the X server; points are in window coordinates.
    // Each returns once the window has received the event.
    void press(cg::Point location);
    void move(cg::Point location);
    void release(cg::Point location);
    // Press at `from`, `steps` even moves to `to` a frame apart on the
    // clock, release there.
    void drag(cg::Point from, cg::Point to, int steps = 8);
    // `notches` steps of the wheel with Ctrl held (in when positive).
    void ctrlWheel(cg::Point location, int notches);

    // Two fingers through the window's touch events, `fromDistance` apart
    // on a level line through `centre`, moved in `steps` events to
    // `toDistance` apart, then lifted.
    void pinch(cg::Point centre, double fromDistance, double toDistance, int steps = 4);

    // Resizes the window through the X server, as a user dragging its edge
    // on a desktop would, and waits until it has laid out and painted at
    // `size` points.
    void resize(cg::Size size);

    // Moves the clock on (running what falls due), then waits for a paint.
    void advance(ns::TimeInterval seconds);
    // Commits what is pending and waits until the window has painted it.
    void waitForPaint();
    // The window's pixels as the X server holds them.
    QImage grab();

private:
    class EventCounter;
    void show();
    void xdotool(const std::vector<std::string>& arguments);
    // Moves there, then presses or releases the left button (`action`) and
    // waits until `received` counts the event.
    void button(cg::Point location, const char* action, const int& received, const char* what);
    // Runs the window system's events until `done` holds (fails the test
    // after a generous real-time limit).
    template <class Condition>
    void pumpUntil(Condition done, const char* what);
    void settle();

    Harness& harness_;
    std::shared_ptr<ui::Window> window_;
    std::unique_ptr<EventCounter> counter_;
    cg::Point pointer_{-1, -1};
};

// The mean absolute difference per channel (0 to 255) between region `ra`
// of `a` and region `rb` of `b`, which must be the same size (255 when they
// are not, or fall outside their images).
double regionDifference(const QImage& a, const QRect& ra, const QImage& b, const QRect& rb);

}  // namespace qmtest
