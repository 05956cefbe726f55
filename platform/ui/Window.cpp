#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/ca/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controllers/PresentationQueue.h"
#include "platform/ui/Controllers/ViewController.h"
#include "platform/ui/Event.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Screen.h"

namespace ui {

// The window of the window system that shows a ui::Window: it paints the
// layer tree, turns the mouse (as one finger) and touches into touches, and
// a touchpad pinch or Ctrl + wheel into zoom steps.
// Inside it, Window alone would name QSurface's enumerator: hence ui::Window.
class NativeWindow : public QRasterWindow {
public:
    explicit NativeWindow(ui::Window& owner) : owner_(owner) {}

    // Marks the whole window for painting: a bare requestUpdate would
    // repaint nothing, the window having no dirty region of its own.
    void scheduleUpdate() { update(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const cg::Rect bounds = owner_.bounds();
        // White under a tree that leaves any of the window uncovered.
        if (!ca::Renderer::coversOpaquely(*owner_.layer(), bounds))
            painter.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
        painter.translate(-bounds.origin.x, -bounds.origin.y);
        ca::Renderer::paintTree(painter, *owner_.layer());
        // Keep painting frames while something animates.
        if (ca::Renderer::hasRunningAnimations(*owner_.layer())) update();
    }

    void resizeEvent(QResizeEvent*) override {
        owner_.setFrame(cg::Rect(0, 0, width(), height()));
        owner_.layoutIfNeeded();
    }

    void mousePressEvent(QMouseEvent* event) override { mouse(event, Touch::Phase::began); }
    void mouseMoveEvent(QMouseEvent* event) override { mouse(event, Touch::Phase::moved); }
    void mouseReleaseEvent(QMouseEvent* event) override { mouse(event, Touch::Phase::ended); }

    void touchEvent(QTouchEvent* event) override {
        runDueBlocks();
        if (event->type() == QEvent::TouchCancel) {
            owner_.cancelAllTouches();
            return;
        }
        std::vector<ui::Window::TouchInput> inputs;
        for (const QEventPoint& point : event->points()) {
            Touch::Phase phase;
            switch (point.state()) {
                case QEventPoint::State::Pressed: phase = Touch::Phase::began; break;
                case QEventPoint::State::Updated: phase = Touch::Phase::moved; break;
                case QEventPoint::State::Released: phase = Touch::Phase::ended; break;
                default: continue;
            }
            // Finger ids start above the mouse's id. The scene of a window is the window.
            inputs.push_back({1 + point.id(), phase, {point.scenePosition().x(), point.scenePosition().y()}});
        }
        if (!inputs.empty()) owner_.handleTouches(inputs);
        event->accept();
    }

    void focusOutEvent(QFocusEvent*) override { owner_.cancelAllTouches(); }

    void wheelEvent(QWheelEvent* event) override {
        // Only Ctrl + wheel means something here: a zoom step.
        if (!(event->modifiers() & Qt::ControlModifier)) return;
        runDueBlocks();
        const QPoint delta = event->angleDelta();
        const double turn = delta.y() != 0 ? delta.y() : delta.x();
        if (turn == 0) return;
        owner_.handleZoomStep({event->position().x(), event->position().y()}, ui::Window::wheelZoomFactor(turn));
        event->accept();
    }

    bool event(QEvent* event) override {
        if (event->type() != QEvent::NativeGesture) return QRasterWindow::event(event);
        runDueBlocks();
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
            case Qt::BeginNativeGesture:
            case Qt::EndNativeGesture:
                owner_.endZoom();
                break;
            case Qt::ZoomNativeGesture:
                owner_.handleZoomStep({gesture->position().x(), gesture->position().y()}, 1.0 + gesture->value());
                break;
            default:
                break;
        }
        event->accept();
        return true;
    }

private:
    static constexpr std::int64_t mouseFinger = 0;

    // ---- Main-queue blocks before input ----
    // Blocks already due run before an input event is handled, as a phone's
    // run loop drains the main queue before it takes the next event: a
    // notification posted for one tap arrives before the next tap. The Qt
    // event loop alone may hand over a waiting input event first.
    static void runDueBlocks() { ns::MainQueue::shared().runDue(); }
    // ---- end of main-queue blocks before input ----

    void mouse(QMouseEvent* event, Touch::Phase phase) {
        // Mouse events made up from touches were delivered as touches.
        if (event->source() != Qt::MouseEventNotSynthesized) return;
        runDueBlocks();
        const cg::Point at{event->position().x(), event->position().y()};
        if (phase == Touch::Phase::ended) {
            if (event->button() == Qt::LeftButton) owner_.handleTouches({{mouseFinger, phase, at}});
            return;
        }
        if (!(event->buttons() & Qt::LeftButton)) {
            // The left button is up though its release never came here:
            // another client took the pointer grab mid-drag. (Without a
            // finger down this is a hover, and the cancel changes nothing.)
            owner_.handleTouches({{mouseFinger, Touch::Phase::cancelled, at}});
            return;
        }
        owner_.handleTouches({{mouseFinger, phase, at}});
    }

    ui::Window& owner_;
};

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const cg::Rect& frame) : View(frame), presentations_(std::make_shared<PresentationQueue>(*this)) {
    observer_ = ca::Transaction::addCommitObserver([this] { layoutIfNeeded(); },
                                                   [this] {
                                                       if (native_) native_->scheduleUpdate();
                                                   });
}

Window::~Window() {
    Application::shared().windowWentAway(this);
    if (rootViewController_) rootViewController_->window_ = nullptr;
    ca::Transaction::removeCommitObserver(observer_);
    if (zoomTimeout_) zoomTimeout_->cancel();
    // Recognisers outlive the window's touches only as possible ones.
    for (const auto& touch : touches_)
        for (const auto& recognizer : touch->gestureRecognizers()) recognizer->forget();
    native_.reset();
}

void Window::makeKeyAndVisible() {
    if (!native_) {
        native_ = std::make_unique<NativeWindow>(*this);
        const cg::Rect f = frame();
        native_->resize(int(f.size.width), int(f.size.height));
        native_->setTitle(QGuiApplication::applicationDisplayName());
    }
    Application::shared().windowBecameKey(this);
    // The first showing makes the controllers on screen appear.
    std::vector<std::shared_ptr<ViewController>> appearing;
    if (!shown_) appearing = presentations_->shownControllers();
    shown_ = true;
    for (const auto& controller : appearing) controller->beginAppearanceTransition(true, false);
    layoutIfNeeded();
    native_->show();
    native_->scheduleUpdate();
    for (const auto& controller : appearing) controller->endAppearanceTransition();
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    const auto keep = weak_from_this().lock();
    // The old root and what it presents go at once.
    auto leaving = presentations_->shownControllers();
    if (shown_)
        for (const auto& c : leaving) c->beginAppearanceTransition(false, false);
    presentations_->tearDown();
    auto old = std::move(rootViewController_);
    if (old) {
        if (old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
        old->window_ = nullptr;
    }
    if (shown_)
        for (const auto& c : leaving) c->endAppearanceTransition();
    leaving.clear();
    old.reset();

    rootViewController_ = std::move(controller);
    if (!rootViewController_) return;
    const auto root = rootViewController_;
    root->window_ = this;
    const auto view = root->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(AutoresizingMask::flexibleWidth | AutoresizingMask::flexibleHeight);
    if (shown_) root->beginAppearanceTransition(true, false);
    insertSubview(view, 0);
    if (shown_) {
        view->layoutIfNeeded();
        root->endAppearanceTransition();
    }
}

QImage Window::snapshot() const { return ca::Renderer::render(*layer(), Screen::main().scale()); }

QWindow* Window::nativeWindow() const { return native_.get(); }

Window::TrackedTouch* Window::find(std::int64_t id) {
    const auto it = std::find_if(tracked_.begin(), tracked_.end(), [id](auto& t) { return t.id == id; });
    return it == tracked_.end() ? nullptr : &*it;
}

void Window::handleTouches(const std::vector<TouchInput>& inputs) {
    // Presentations: no touch is delivered during a transition.
    if (auto admitted = admitTouches(inputs)) return handleTouches(*admitted);
    // A location that is not finite has no place on the screen: such an input
    // is dropped, but a touch that ends or is cancelled there still does so,
    // where it last was, so that it does not stay down.
    auto notFinite = [](const TouchInput& i) {
        return !std::isfinite(i.location.x) || !std::isfinite(i.location.y);
    };
    if (std::any_of(inputs.begin(), inputs.end(), notFinite)) {
        std::vector<TouchInput> finiteInputs;
        for (TouchInput input : inputs) {
            const TrackedTouch* tracked = find(input.id);
            if (notFinite(input) &&
                (!tracked || input.phase == Touch::Phase::began || input.phase == Touch::Phase::moved))
                continue;
            if (notFinite(input)) input.location = tracked->touch ? tracked->touch->location_ : cg::Point{};
            finiteInputs.push_back(input);
        }
        return handleTouches(finiteInputs);
    }
    const auto keep = weak_from_this().lock();
    const ns::TimeInterval now = ns::Clock::now();
    for (const auto& touch : touches_) touch->phase_ = Touch::Phase::stationary;

    std::vector<std::shared_ptr<Touch>> changed;
    for (const auto& input : inputs) {
        TrackedTouch* tracked = find(input.id);
        if (input.phase == Touch::Phase::began) {
            if (tracked) continue;  // already down
            std::shared_ptr<Touch> touch(new Touch(this, input.location, now));
            auto view = hitTest(convertFrom(input.location, nullptr), nullptr);
            std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
            for (View* v = view.get(); v; v = v->superview())
                for (const auto& recognizer : v->gestureRecognizers())
                    if (recognizer->takesNewTouches()) recognizers.push_back(recognizer);
            const bool taken = view && !view->isMultipleTouchEnabled() &&
                               std::any_of(touches_.begin(), touches_.end(), [&](auto& t) {
                                   return t->view() == view && t->deliveredToView_;
                               });
            if (!view || (taken && recognizers.empty())) {
                tracked_.push_back({input.id, nullptr});
                continue;
            }
            touch->view_ = view;
            touch->deliveredToView_ = !taken;
            touch->recognizers_ = std::move(recognizers);
            tracked_.push_back({input.id, touch});
            touches_.push_back(touch);
            changed.push_back(touch);
            continue;
        }
        if (!tracked) continue;
        const auto touch = tracked->touch;
        if (input.phase == Touch::Phase::ended || input.phase == Touch::Phase::cancelled) {
            std::erase_if(tracked_, [&](auto& t) { return t.id == input.id; });
        }
        if (!touch) continue;
        touch->previousLocation_ = touch->location_;
        touch->location_ = input.location;
        touch->phase_ = input.phase;
        touch->timestamp_ = now;
        changed.push_back(touch);
    }
    if (changed.empty()) return;

    const Event event(touches_, now);
    deliver(changed, event);
    std::erase_if(touches_, [](auto& t) {
        return t->phase_ == Touch::Phase::ended || t->phase_ == Touch::Phase::cancelled;
    });
}

void Window::cancelAllTouches() {
    std::vector<TouchInput> inputs;
    for (const auto& t : tracked_) inputs.push_back({t.id, Touch::Phase::cancelled, {}});
    for (auto& input : inputs) {
        if (const TrackedTouch* t = find(input.id); t && t->touch) input.location = t->touch->location_;
    }
    handleTouches(inputs);
}

namespace {

// Touches grouped by who receives them, in the order the receivers first appear.
template <class Receiver>
using Groups = std::vector<std::pair<std::shared_ptr<Receiver>, TouchSet>>;

template <class Receiver>
void addToGroup(Groups<Receiver>& groups, std::shared_ptr<Receiver> receiver, const std::shared_ptr<Touch>& touch) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == receiver; });
    if (it == groups.end()) {
        groups.push_back({std::move(receiver), {}});
        it = groups.end() - 1;
    }
    it->second.push_back(touch);
}

}  // namespace

void Window::deliver(const std::vector<std::shared_ptr<Touch>>& changed, const Event& event) {
    // One call per phase and receiver: the recognisers first, then the views
    // that still receive the touches.
    for (const Touch::Phase phase :
         {Touch::Phase::began, Touch::Phase::moved, Touch::Phase::ended, Touch::Phase::cancelled}) {
        Groups<GestureRecognizer> recognizers;
        for (const auto& touch : changed) {
            if (touch->phase_ != phase) continue;
            for (auto& recognizer : touch->gestureRecognizers())
                if (recognizer->view()) addToGroup(recognizers, std::move(recognizer), touch);
        }
        for (const auto& [recognizer, touches] : recognizers) recognizer->receive(phase, touches, &event);

        Groups<View> groups;
        for (const auto& touch : changed) {
            if (touch->phase_ != phase || !touch->deliveredToView_) continue;
            if (auto view = touch->view()) addToGroup(groups, std::move(view), touch);
        }
        for (const auto& [view, touches] : groups) {
            switch (phase) {
                case Touch::Phase::began: view->touchesBegan(touches, &event); break;
                case Touch::Phase::moved: view->touchesMoved(touches, &event); break;
                case Touch::Phase::ended: view->touchesEnded(touches, &event); break;
                default: view->touchesCancelled(touches, &event); break;
            }
        }
    }
}

void Window::takeTouchesFromViews(const TouchSet& touches) {
    Groups<View> groups;
    for (const auto& touch : touches) {
        if (!touch->deliveredToView_) continue;
        touch->deliveredToView_ = false;
        if (auto view = touch->view()) addToGroup(groups, std::move(view), touch);
    }
    if (groups.empty()) return;
    const Event event(touches_, ns::Clock::now());
    for (const auto& [view, group] : groups) view->touchesCancelled(group, &event);
}

void Window::cancelTouchesIn(const View& view) {
    const auto keep = weak_from_this().lock();
    const Event event(touches_, ns::Clock::now());
    const TouchSet touches = touches_;
    for (const auto& touch : touches) {
        const auto landed = touch->view();
        if (!landed || !landed->isDescendant(&view)) continue;
        const TouchSet one{touch};
        for (const auto& recognizer : touch->gestureRecognizers()) {
            if (!recognizer->view() || !recognizer->view()->isDescendant(&view)) continue;
            std::erase_if(touch->recognizers_, [&](auto& weak) { return weak.lock() == recognizer; });
            recognizer->receive(Touch::Phase::cancelled, one, &event);
        }
        takeTouchesFromViews(one);
    }
}

// Zoom steps from the touchpad and the wheel

double Window::wheelZoomFactor(double angleDelta) { return std::pow(2.0, angleDelta / 120.0 / 4.0); }

std::shared_ptr<PinchGestureRecognizer> Window::pinchUnder(cg::Point location) {
    const auto hit = hitTest(convertFrom(location, nullptr), nullptr);
    for (View* v = hit.get(); v; v = v->superview()) {
        for (const auto& recognizer : v->gestureRecognizers()) {
            auto pinch = std::dynamic_pointer_cast<PinchGestureRecognizer>(recognizer);
            if (pinch && pinch->isEnabled()) return pinch;
        }
    }
    return nullptr;
}

void Window::handleZoomStep(cg::Point location, double factor) {
    if (!std::isfinite(location.x) || !std::isfinite(location.y) || !std::isfinite(factor) || factor <= 0) return;
    if (isIgnoringTouches()) return;  // presentations: no zoom during a transition either
    auto target = zoomTarget_.lock();
    if (!target || !target->isZoomingByPointer()) {
        target = pinchUnder(location);
        if (!target || !target->beginPointerZoom(location)) return;
        zoomTarget_ = target;
    }
    if (zoomTimeout_) zoomTimeout_->cancel();
    zoomTimeout_ = std::make_shared<ns::WorkItem>([this] { endZoom(); });
    ns::MainQueue::shared().asyncAfter(ns::Clock::now() + zoomBurstTimeout, zoomTimeout_);
    target->zoomBy(factor);
}

void Window::endZoom() {
    if (zoomTimeout_) zoomTimeout_->cancel();
    zoomTimeout_.reset();
    const auto target = zoomTarget_.lock();
    zoomTarget_.reset();
    if (target) target->endPointerZoom();
}

// ---- Presentations and touches during transitions ----

bool Window::isIgnoringTouches() const { return *touchHolds_ > 0 || presentations_->isBusy(); }

std::shared_ptr<void> Window::beginIgnoringTouches() {
    ++*touchHolds_;
    std::weak_ptr<int> holds = touchHolds_;
    return std::shared_ptr<void>(nullptr, [holds](void*) {
        if (const auto count = holds.lock()) --*count;
    });
}

std::optional<std::vector<Window::TouchInput>> Window::admitTouches(const std::vector<TouchInput>& inputs) {
    const bool ignoring = isIgnoringTouches();
    if (!ignoring && ignoredTouchIds_.empty()) return std::nullopt;
    std::vector<TouchInput> admitted;
    bool changed = false;
    for (TouchInput input : inputs) {
        const bool lifts = input.phase == Touch::Phase::ended || input.phase == Touch::Phase::cancelled;
        const auto ignored = std::find(ignoredTouchIds_.begin(), ignoredTouchIds_.end(), input.id);
        if (ignored != ignoredTouchIds_.end()) {
            // A finger that comes down again is a new touch (the lift of the
            // ignored one never came).
            const bool again = input.phase == Touch::Phase::began;
            if (lifts || again) ignoredTouchIds_.erase(ignored);
            if (!again) {
                changed = true;
                continue;
            }
        }
        if (ignoring) {
            if (input.phase == Touch::Phase::began) {
                if (!find(input.id)) ignoredTouchIds_.push_back(input.id);
                changed = true;
                continue;
            }
            if (input.phase == Touch::Phase::moved) {
                changed = true;
                continue;
            }
            if (input.phase == Touch::Phase::ended) {
                input.phase = Touch::Phase::cancelled;
                changed = true;
            }
        }
        admitted.push_back(input);
    }
    if (!changed) return std::nullopt;
    return admitted;
}

void Window::didAddSubview(View* subview) { presentations_->keepContainersOnTop(subview); }

}  // namespace ui
