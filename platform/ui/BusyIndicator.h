#pragma once

#include <memory>
#include <vector>

#include "platform/ns/Clock.h"

namespace ui {

class ActivityIndicatorView;
class View;

// Shows that work the user waits for is under way, while the rest of the
// screen stays live. From the moment it is made, the views it blocks take no
// taps: a control is disabled (it takes the touch and sends nothing), any
// other view lets touches through to what lies beneath. Once the work has
// lasted `delay` on the clock, those views dim and a white activity indicator
// turns in the middle of `host`, on a dark rounded badge. Ending it (end(), or letting it go) takes
// the indicator away and puts the views back as they were.
//
// Made and ended on the main thread. It holds the views weakly: a screen
// that goes away meanwhile is not kept.
class BusyIndicator {
public:
    // Work quicker than this shows no busy look, only blocked views.
    static constexpr ns::TimeInterval delay = 0.3;
    // The opacity of a blocked view, relative to its own, while the busy
    // look shows.
    static constexpr double dimmedAlpha = 0.4;

    BusyIndicator(const std::shared_ptr<View>& host, const std::vector<std::shared_ptr<View>>& blocked);
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    // Whether the busy look shows: the delay has passed and it has not ended.
    bool isShowing() const;
    // The turning indicator while the busy look shows.
    std::shared_ptr<ActivityIndicatorView> indicator() const;
    // Ends it now; a second end changes nothing.
    void end();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace ui
