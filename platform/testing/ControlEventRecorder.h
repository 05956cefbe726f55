#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cg/Geometry.h"
#include "platform/ui/Control.h"

namespace qmtest {

// The name of one control event ("valueChanged"), or of each bit of a set
// joined with '|'.
std::string describe(ui::ControlEvents events);

// The frames of a control's layers, depth first from its own layer, each in
// the control's coordinates: the default geometry a recorder copies.
std::vector<cg::Rect> layerFrames(const ui::Control& control);

// Registers itself with a control as the target of every event in `events`
// (one registration per event) and keeps, for each event sent, which it was
// and a copy of the geometry that `capture` reads from the control at that
// moment. An event sent as part of a set (valueChanged | touchDragInside)
// gives one record per member, in the order of the bits.
template <class Geometry = std::vector<cg::Rect>>
class ControlEventRecorder {
public:
    struct Record {
        ui::ControlEvents event;
        Geometry geometry;
    };
    using Capture = std::function<Geometry(const ui::Control&)>;

    explicit ControlEventRecorder(ui::Control& control, ui::ControlEvents events = ui::ControlEvents::allEvents,
                                  Capture capture = defaultCapture())
        : state_(std::make_shared<State>()) {
        state_->capture = std::move(capture);
        for (int bit = 0; bit < 32; ++bit) {
            const ui::ControlEvents one{std::uint64_t{1} << bit};
            if (!events.contains(one)) continue;
            auto listener = std::make_shared<Listener>(Listener{state_, one});
            control.addTarget(listener, &Listener::fired, one);
            listeners_.push_back(std::move(listener));
        }
    }

    const std::vector<Record>& records() const { return state_->records; }
    std::vector<ui::ControlEvents> events() const {
        std::vector<ui::ControlEvents> result;
        for (const auto& r : state_->records) result.push_back(r.event);
        return result;
    }
    // The events' names in the order sent, for readable comparisons.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& r : state_->records) result.push_back(describe(r.event));
        return result;
    }
    std::size_t count(ui::ControlEvents event) const {
        std::size_t n = 0;
        for (const auto& r : state_->records) n += r.event == event ? 1 : 0;
        return n;
    }
    void clear() { state_->records.clear(); }

private:
    struct State {
        Capture capture;
        std::vector<Record> records;
    };
    struct Listener {
        std::shared_ptr<State> state;
        ui::ControlEvents event;
        void fired(ui::Control& sender) {
            state->records.push_back({event, state->capture ? state->capture(sender) : Geometry{}});
        }
    };
    static Capture defaultCapture() {
        if constexpr (std::is_same_v<Geometry, std::vector<cg::Rect>>) {
            return [](const ui::Control& control) { return layerFrames(control); };
        } else {
            return {};
        }
    }

    std::shared_ptr<State> state_;
    std::vector<std::shared_ptr<Listener>> listeners_;
};

}  // namespace qmtest
