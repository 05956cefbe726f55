/*
 * Drives a real native window in tests. It shows a ui::Window through Qt on the xcb platform,
 * sends real pointer input with the xdotool program and delivers touch events directly. An
 * EventCounter, installed as an event filter on the native window, counts presses, moves,
 * releases, wheel events and paints. Each input step notes a count, acts, then pumps Qt's event
 * loop until that count rises, adding a test failure after the wait limit. After each step the
 * harness runs until idle so the ui layer has handled the event; grab and regionDifference let
 * tests compare what reached the screen.
 */
#include "platform/testing/RealWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPaintDeviceWindow>
#include <QPixmap>
#include <QPointingDevice>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTouchEvent>
#include <QWindow>
#include <cmath>
#include <cstdlib>

#include "platform/testing/Harness.h"
#include "platform/testing/Portrait.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace qmtest {
namespace {

// A generous limit for one event or paint to arrive: the sanitizer build on
// a busy machine is slow. Each wait ends as soon as its event is in.
constexpr int waitLimitMs = 30000;
// One frame at 60 Hz, advanced on the harness between the steps of drags and pinches.
constexpr ns::TimeInterval frame = 1.0 / 60.0;

// Rounds to a whole number for xdotool's integer arguments: 12.5 becomes "13".
std::string number(double value) { return std::to_string(std::lround(value)); }

}  // namespace

// Counts what reaches the native window, so that each step can wait for its own event.
class RealWindow::EventCounter : public QObject {
public:
    // Counters only grow; each step compares them with a value it took before acting.
    int presses = 0, moves = 0, releases = 0, wheels = 0, paints = 0;

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: ++presses; break;
            case QEvent::MouseMove: ++moves; break;
            case QEvent::MouseButtonRelease: ++releases; break;
            case QEvent::Wheel: ++wheels; break;
            // The window paints while it handles these.
            case QEvent::UpdateRequest:
            case QEvent::Expose: ++paints; break;
            default: break;
        }
        // Returning false lets every event go on to the window.
        return false;
    }
};

std::string RealWindow::unavailableReason() {
    const QString platform = QGuiApplication::platformName();
    // An empty reason means a real window can be driven.
    if (platform != "xcb")
        return "the test runs on Qt's " + platform.toStdString() +
               " platform: run it under xvfb-run with QT_QPA_PLATFORM=xcb (ctest does)";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) return "xdotool is missing (scripts/setup installs it)";
    return {};
}

RealWindow::Portrait RealWindow::portrait() {
    // Each failure returns a null image with its reason, and the platform check comes before the
    // portrait check.
    if (std::string unavailable = unavailableReason(); !unavailable.empty()) return {nullptr, unavailable};
    const auto path = findPortrait();
    if (path.empty()) return {nullptr, missingPortraitMessage()};
    const auto decoded = ui::ImageDecoder::decodeFile(path.string());
    if (!decoded) return {nullptr, "the portrait does not decode: " + decoded.error};
    return {decoded.image, {}};
}

RealWindow::RealWindow(Harness& harness, cg::Size size, std::shared_ptr<ui::View> root) : harness_(harness) {
    window_ = std::make_shared<ui::Window>(cg::Rect{{}, size});
    root->setFrame(window_->bounds());
    // The root follows the window's size, so resize() reaches it.
    root->setAutoresizingMask(ui::AutoresizingMask::flexibleWidth | ui::AutoresizingMask::flexibleHeight);
    window_->addSubview(root);
    show();
}

RealWindow::RealWindow(Harness& harness, cg::Size size, std::shared_ptr<ui::ViewController> root)
    : harness_(harness) {
    window_ = std::make_shared<ui::Window>(cg::Rect{{}, size});
    window_->setRootViewController(std::move(root));
    show();
}

RealWindow::RealWindow(Harness& harness, std::shared_ptr<ui::Window> window)
    : harness_(harness), window_(std::move(window)) {
    show();
}

RealWindow::~RealWindow() {
    // The filter is detached before the window is released, and the harness then runs until idle.
    if (QWindow* native = window_->nativeWindow()) native->removeEventFilter(counter_.get());
    window_.reset();
    harness_.runUntilIdle();
}

void RealWindow::show() {
    ui::Screen::main().setScale(0);  // the window system's
    // A fresh counter on each show, so every count starts at zero.
    counter_ = std::make_unique<EventCounter>();
    const bool shownAlready = window_->isShown();
    // A window already shown is not shown again; it is asked to repaint below instead.
    if (!shownAlready) window_->makeKeyAndVisible();
    QWindow* native = window_->nativeWindow();
    native->installEventFilter(counter_.get());
    // A paint from before the filter went in is not counted: ask for one.
    if (auto* painted = qobject_cast<QPaintDeviceWindow*>(native); painted && shownAlready) painted->update();
    // Input is sent only after the window is exposed and a paint has been counted.
    pumpUntil([&] { return native->isExposed() && counter_->paints > 0; }, "its first paint");
    settle();
}

template <class Condition>
void RealWindow::pumpUntil(Condition done, const char* what) {
    const QDeadlineTimer deadline(waitLimitMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the window never received " << what;
            return;
        }
        // A short loop that quits after 5 ms, so done() is checked again even when no event
        // arrives.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void RealWindow::settle() { harness_.runUntilIdle(); }

void RealWindow::xdotool(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const auto& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    process.start("xdotool", list);
    // A time-out, a crash or a non-zero exit adds a failure but lets the test go on.
    const bool finished = process.waitForFinished(waitLimitMs);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "xdotool " << list.join(' ').toStdString() << " failed: "
                      << process.readAllStandardError().toStdString();
    }
}

// Pointer

void RealWindow::move(cg::Point location) {
    // Positions are whole pixels: 10.4 and 10.6 become 10 and 11.
    const cg::Point rounded{double(std::lround(location.x)), double(std::lround(location.y))};
    if (rounded == pointer_) return;  // no motion, no event
    // A window shown where an earlier one was clicked can open under the
    // pointer: moving it to where it already is sends no event either.
    QWindow* native = window_->nativeWindow();
    // The cursor is mapped into the window and scaled by the device pixel ratio, so it compares in
    // the same pixels passed to xdotool.
    const QPointF under = native->mapFromGlobal(QCursor::pos(native->screen())) * native->devicePixelRatio();
    if (std::lround(under.x()) == std::lround(rounded.x) && std::lround(under.y()) == std::lround(rounded.y)) {
        pointer_ = rounded;
        return;
    }
    const int before = counter_->moves;
    // --window makes the coordinates relative to the native window, and --sync waits until the
    // pointer gets there.
    xdotool({"mousemove", "--window", std::to_string(native->winId()), "--sync",
             number(rounded.x), number(rounded.y)});
    pumpUntil([&] { return counter_->moves > before; }, "a pointer move");
    pointer_ = rounded;
    settle();
}

// received refers to a counter field, so the wait sees it change as events arrive.
void RealWindow::button(cg::Point location, const char* action, const int& received, const char* what) {
    move(location);
    const int before = received;
    // Button 1 acts where the pointer is, which is why move comes first.
    xdotool({action, "1"});
    pumpUntil([&] { return received > before; }, what);
    settle();
}

void RealWindow::press(cg::Point location) { button(location, "mousedown", counter_->presses, "a press"); }

void RealWindow::release(cg::Point location) { button(location, "mouseup", counter_->releases, "a release"); }

void RealWindow::drag(cg::Point from, cg::Point to, int steps) {
    press(from);
    // With 4 steps from (0, 0) to (40, 0), the pointer moves to x = 10, 20, 30 and 40, each after
    // a frame; release then needs no further move.
    for (int i = 1; i <= steps; ++i) {
        harness_.advance(frame);
        const double t = double(i) / steps;
        move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    release(to);
}

void RealWindow::ctrlWheel(cg::Point location, int notches) {
    if (notches == 0) return;
    move(location);
    const int before = counter_->wheels;
    // Notches of −3 give three clicks of button 5.
    const int count = std::abs(notches);
    // Buttons 4 and 5 are the wheel's steps up (in) and down (out).
    xdotool({"keydown", "Control_L", "click", "--repeat", std::to_string(count), "--delay", "1",
             notches > 0 ? "4" : "5", "keyup", "Control_L"});
    // Waits for at least one wheel event per click.
    pumpUntil([&] { return counter_->wheels >= before + count; }, "the wheel's steps");
    settle();
}

// Fingers

void RealWindow::pinch(cg::Point centre, double fromDistance, double toDistance, int steps) {
    // Created once and reused by every pinch.
    static QPointingDevice screen("test touch screen", 1000, QInputDevice::DeviceType::TouchScreen,
                                  QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    QWindow* native = window_->nativeWindow();
    const auto send = [&](QEvent::Type type, QEventPoint::State state, double distance) {
        // Two fingers on a horizontal line through the centre: centre (100, 50) and distance 40
        // give (80, 50) and (120, 50).
        const QPointF a(centre.x - distance / 2, centre.y), b(centre.x + distance / 2, centre.y);
        QTouchEvent event(type, &screen, Qt::NoModifier, {QEventPoint(1, state, a, a), QEventPoint(2, state, b, b)});
        // Delivered synchronously to the native window, so no counter wait is needed.
        QCoreApplication::sendEvent(native, &event);
        settle();
    };
    send(QEvent::TouchBegin, QEventPoint::State::Pressed, fromDistance);
    for (int i = 1; i <= steps; ++i) {
        harness_.advance(frame);
        send(QEvent::TouchUpdate, QEventPoint::State::Updated,
             fromDistance + (toDistance - fromDistance) * double(i) / steps);
    }
    send(QEvent::TouchEnd, QEventPoint::State::Released, toDistance);
}

// The window's size

void RealWindow::resize(cg::Size size) {
    QWindow* native = window_->nativeWindow();
    const double scale = native->devicePixelRatio();
    // Points are scaled to device pixels for xdotool: 400 × 300 at ratio 2 becomes 800 600.
    xdotool({"windowsize", "--sync", std::to_string(native->winId()), number(size.width * scale),
             number(size.height * scale)});
    // Waits until the ui window reports the new size, then for a paint at that size.
    pumpUntil([&] { return window_->bounds().size == size; }, "its new size");
    waitForPaint();
}

// Time and pixels

void RealWindow::advance(ns::TimeInterval seconds) {
    harness_.advance(seconds);
    waitForPaint();
}

void RealWindow::waitForPaint() {
    settle();
    const int before = counter_->paints;
    // Painted whole, whether or not anything changed.
    if (auto* painted = qobject_cast<QPaintDeviceWindow*>(window_->nativeWindow())) painted->update();
    // Only a paint counted after the request ends the wait.
    pumpUntil([&] { return counter_->paints > before; }, "a paint");
}

QImage RealWindow::grab() {
    QWindow* native = window_->nativeWindow();
    // Converted to RGB32 so that callers always get one format.
    return native->screen()->grabWindow(native->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

double regionDifference(const QImage& a, const QRect& ra, const QImage& b, const QRect& rb) {
    // Returns 255, the largest possible mean, for regions of different sizes, empty regions or
    // regions outside their image.
    if (ra.size() != rb.size() || ra.isEmpty() || !a.rect().contains(ra) || !b.rect().contains(rb)) return 255;
    const QImage pa = a.convertToFormat(QImage::Format_RGB32), pb = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < ra.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(pa.constScanLine(ra.y() + y)) + ra.x();
        const auto* rowB = reinterpret_cast<const QRgb*>(pb.constScanLine(rb.y() + y)) + rb.x();
        for (int x = 0; x < ra.width(); ++x) {
            sum += std::abs(qRed(rowA[x]) - qRed(rowB[x])) + std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) +
                   std::abs(qBlue(rowA[x]) - qBlue(rowB[x]));
        }
    }
    // The mean absolute difference per channel, from 0 to 255: a 2 × 1 region where one pixel
    // differs by 30 in red only gives 30 / 6 = 5.
    return sum / (3.0 * ra.width() * ra.height());
}

}  // namespace qmtest
