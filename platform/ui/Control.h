#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// The events a control sends to its targets (UIKit's bit values).
struct ControlEvents {
    std::uint64_t rawValue = 0;

    static const ControlEvents touchDown;
    static const ControlEvents touchDownRepeat;
    static const ControlEvents touchDragInside;
    static const ControlEvents touchDragOutside;
    static const ControlEvents touchDragEnter;
    static const ControlEvents touchDragExit;
    static const ControlEvents touchUpInside;
    static const ControlEvents touchUpOutside;
    static const ControlEvents touchCancel;
    static const ControlEvents valueChanged;
    static const ControlEvents primaryActionTriggered;
    static const ControlEvents menuActionTriggered;
    static const ControlEvents editingDidBegin;
    static const ControlEvents editingChanged;
    static const ControlEvents editingDidEnd;
    static const ControlEvents editingDidEndOnExit;
    static const ControlEvents allTouchEvents;
    static const ControlEvents allEditingEvents;
    static const ControlEvents applicationReserved;
    static const ControlEvents systemReserved;
    static const ControlEvents allEvents;

    constexpr bool intersects(ControlEvents other) const { return (rawValue & other.rawValue) != 0; }
    constexpr bool contains(ControlEvents other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool operator==(const ControlEvents&) const = default;
    friend constexpr ControlEvents operator|(ControlEvents a, ControlEvents b) { return {a.rawValue | b.rawValue}; }
    friend constexpr ControlEvents operator&(ControlEvents a, ControlEvents b) { return {a.rawValue & b.rawValue}; }
};
inline constexpr ControlEvents ControlEvents::touchDown{1u << 0};
inline constexpr ControlEvents ControlEvents::touchDownRepeat{1u << 1};
inline constexpr ControlEvents ControlEvents::touchDragInside{1u << 2};
inline constexpr ControlEvents ControlEvents::touchDragOutside{1u << 3};
inline constexpr ControlEvents ControlEvents::touchDragEnter{1u << 4};
inline constexpr ControlEvents ControlEvents::touchDragExit{1u << 5};
inline constexpr ControlEvents ControlEvents::touchUpInside{1u << 6};
inline constexpr ControlEvents ControlEvents::touchUpOutside{1u << 7};
inline constexpr ControlEvents ControlEvents::touchCancel{1u << 8};
inline constexpr ControlEvents ControlEvents::valueChanged{1u << 12};
inline constexpr ControlEvents ControlEvents::primaryActionTriggered{1u << 13};
inline constexpr ControlEvents ControlEvents::menuActionTriggered{1u << 14};
inline constexpr ControlEvents ControlEvents::editingDidBegin{1u << 16};
inline constexpr ControlEvents ControlEvents::editingChanged{1u << 17};
inline constexpr ControlEvents ControlEvents::editingDidEnd{1u << 18};
inline constexpr ControlEvents ControlEvents::editingDidEndOnExit{1u << 19};
inline constexpr ControlEvents ControlEvents::allTouchEvents{0x00000FFFu};
inline constexpr ControlEvents ControlEvents::allEditingEvents{0x000F0000u};
inline constexpr ControlEvents ControlEvents::applicationReserved{0x0F000000u};
inline constexpr ControlEvents ControlEvents::systemReserved{0xF0000000u};
inline constexpr ControlEvents ControlEvents::allEvents{0xFFFFFFFFu};

// A view that tracks one touch at a time and tells its targets what
// happens. For each touch that lands on it:
//   beginTracking → continueTracking on every move, wherever the finger
//   goes → endTracking when it lifts, or cancelTracking when the touch is
//   cancelled (the last two only while tracking goes on: a continue that
//   returns false stops it).
// A touch that beginTracking refuses is taken and ignored: nothing is sent
// for it, and it does not pass on to the views beneath. For a touch it
// accepts, the control sends the touch events on its own: touch down; drag
// inside, outside, enter and exit; up inside or outside; cancel. Inside means
// within the bounds grown by touchInsideMargin on every side. A disabled
// control takes the touches that land on it and sends nothing.
class Control : public View {
public:
    using View::View;
    ~Control() override;

    // How far beyond the bounds, in points, a finger still counts as inside:
    // a fingertip covers far more than the point it reports, so a finger that
    // slides a little off a small button before lifting still taps it.
    static constexpr double touchInsideMargin = 70;

    // The three state setters are overridable, so that a control whose look
    // follows its state (a button) can redraw; overrides call these.
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Registers `action`, a member function of T taking nothing, the
    // control, or the control and the event, for the events in `events`.
    // The target is held weakly: once it is gone the registration is dropped.
    template <class T, class Action>
    void addTarget(const std::shared_ptr<T>& target, Action action, ControlEvents events) {
        std::weak_ptr<T> weak = target;
        addRegistration(target.get(), events, [weak, action](Control& sender, const Event* event) {
            const auto strong = weak.lock();
            if (!strong) return false;
            if constexpr (std::is_invocable_v<Action, T&, Control&, const Event*>) {
                ((*strong).*action)(sender, event);
            } else if constexpr (std::is_invocable_v<Action, T&, Control&>) {
                ((*strong).*action)(sender);
            } else {
                ((*strong).*action)();
            }
            return true;
        });
    }
    // Removes `events` from every registration of `target` (all of them when
    // target is null); a registration left with no events goes.
    void removeTarget(const void* target, ControlEvents events);
    // The events for which `target` is registered.
    ControlEvents controlEvents(const void* target) const;
    ControlEvents allControlEvents() const;

    // Calls, at once and in the order they were added, every registration
    // whose events meet `events`, once each.
    void sendActions(ControlEvents events, const Event* event = nullptr);

    // The tracking steps a subclass overrides.
    virtual bool beginTracking(const Touch& touch, const Event* event);
    virtual bool continueTracking(const Touch& touch, const Event* event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

private:
    struct Registration {
        std::uint64_t id;
        const void* target;
        ControlEvents events;
        // Returns false once the target is gone.
        std::function<bool(Control&, const Event*)> call;
    };
    void addRegistration(const void* target, ControlEvents events,
                         std::function<bool(Control&, const Event*)> call);
    std::shared_ptr<Touch> trackedTouch(const TouchSet& touches) const;
    bool isInside(const Touch& touch) const;
    void finishTouch();

    std::vector<Registration> registrations_;
    std::uint64_t nextRegistration_ = 0;
    std::weak_ptr<Touch> touch_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace ui
