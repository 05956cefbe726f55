#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/cg/Geometry.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class GestureRecognizer;

// Answers a recogniser's two questions. Either recogniser of a pair saying
// yes lets the two recognise together.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& /*other*/) { return false; }
};

// Turns touches into a gesture. A recogniser attached to a view (see
// View::addGestureRecognizer) sees every touch that lands on the view or on
// one of its subviews, before the view itself does, and moves through its
// states:
//   possible → began → changed … → ended or cancelled, or possible → failed.
// Its targets' actions run at every transition and every change (not on
// failing). When it begins, the touches it holds are cancelled for the views
// they landed on (unless cancelsTouchesInView is off). Of the recognisers that
// share a touch, one takes it: the first to begin fails the others that are
// still possible, and none begins while another runs, unless one of the two
// (or its delegate) allows recognising together. A recogniser that requires
// the failure of another (shouldRequireFailure) waits, still possible, until
// that one fails, and fails itself when that one begins.
//
// After ending, cancelling or failing, a recogniser takes no part until all
// its touches have lifted; then it is possible again. Make recognisers with
// std::make_shared.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { possible, began, changed, ended, cancelled, failed };

    GestureRecognizer();
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    State state() const { return state_; }
    // Moves the state. Subclasses call it as touches come; a program may end
    // or cancel a running gesture. Set from inside an action, the change
    // takes effect (and its action runs, once) after that action returns.
    void setState(State state);

    // The view the recogniser is attached to (none while detached).
    View* view() const { return view_; }

    // Turning a recogniser off cancels a running gesture.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // Held weakly.
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Registers `action`, a member function of T taking nothing or the
    // recogniser. The target is held weakly; once it is gone the
    // registration is dropped.
    template <class T, class Action>
    void addTarget(const std::shared_ptr<T>& target, Action action) {
        std::weak_ptr<T> weak = target;
        addRegistration(target.get(), [weak, action](GestureRecognizer& sender) {
            const auto strong = weak.lock();
            if (!strong) return false;
            if constexpr (std::is_invocable_v<Action, T&, GestureRecognizer&>) {
                ((*strong).*action)(sender);
            } else {
                ((*strong).*action)();
            }
            return true;
        });
    }
    void removeTarget(const void* target);

    // The centroid of the recogniser's touches in `view`'s coordinates (the
    // window's when null); once they have lifted, where they lifted.
    virtual cg::Point location(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }

    // Whether this recogniser waits for `other` to fail before it begins.
    // False unless a subclass says otherwise.
    virtual bool shouldRequireFailure(const GestureRecognizer& other) const;

protected:
    // What a subclass sees of its touches. `touches()` already holds the new
    // touches in touchesBegan and no longer holds the lifted ones in
    // touchesEnded and touchesCancelled.
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
    // Called when the recogniser becomes possible again.
    virtual void reset() {}
    // For a subclass that acts on its own gesture (a scroll view's pan):
    // runs at every transition and change, before the targets' actions.
    virtual void stateDidChange() {}

    // Asks the delegate; subclasses may add their own conditions.
    virtual bool shouldBegin();
    virtual bool canRecognizeSimultaneously(GestureRecognizer& other);

    const TouchSet& touches() const { return touches_; }
    bool isRunning() const { return state_ == State::began || state_ == State::changed; }
    // After a move of the touches: a possible recogniser begins when
    // `readyToBegin` (and it is not waiting for another to fail); a running
    // one reports a change.
    void touchesDidMove(bool readyToBegin);
    // When the gesture stops: a running recogniser takes `state` (ended or
    // cancelled), a possible one fails.
    void finish(State state);
    // Whether a new touch may join (asked by the window): not while finished
    // and waiting for its touches to lift.
    virtual bool takesNewTouches() const;
    // Whether the recogniser waits, ready to begin, for another to fail.
    bool isWaitingToBegin() const { return waitingToBegin_; }
    // The centroid of `touches` in window coordinates.
    static cg::Point centroid(const TouchSet& touches);

private:
    friend class View;
    friend class Window;

    struct Registration {
        const void* target;
        std::function<bool(GestureRecognizer&)> call;
    };
    void addRegistration(const void* target, std::function<bool(GestureRecognizer&)> call);
    void sendActions();
    void apply(State state);
    void tryToBegin();
    void fail();
    // The other recognisers that share one of this one's touches.
    std::vector<std::shared_ptr<GestureRecognizer>> neighbours() const;
    static bool together(GestureRecognizer& a, GestureRecognizer& b);

    // Used by the window.
    void receive(Touch::Phase phase, const TouchSet& touches, const Event* event);
    // Back to possible once every touch has lifted after a finish.
    void resetWhenIdle();
    // Drops every touch and goes back to possible without a word (the
    // recogniser left its view or the window went away).
    void forget();

    // Used by the view.
    void attach(View* view);

    State state_ = State::possible;
    View* view_ = nullptr;
    // Touches lifting in the delivery under way: still neighbours' links.
    TouchSet lifting_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool waitingToBegin_ = false;
    int sendingActions_ = 0;
    std::optional<State> stateAfterAction_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<Registration> registrations_;
    TouchSet touches_;
    cg::Point lastLocation_;  // window coordinates
};

}  // namespace ui
