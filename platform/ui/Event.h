#pragma once

#include <memory>
#include <vector>

#include "platform/ns/Clock.h"
#include "platform/ui/View.h"

namespace ui {

class Touch;

// One delivery of touches: every touch on the screen at that moment (the
// ones that changed and the ones that stood still).
class Event {
public:
    Event(TouchSet allTouches, ns::TimeInterval timestamp)
        : allTouches_(std::move(allTouches)), timestamp_(timestamp) {}

    const TouchSet& allTouches() const { return allTouches_; }
    // The touches delivered to `view`.
    TouchSet touches(const View* view) const;
    ns::TimeInterval timestamp() const { return timestamp_; }

private:
    TouchSet allTouches_;
    ns::TimeInterval timestamp_;
};

}  // namespace ui
