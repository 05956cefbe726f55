#pragma once

#include <functional>

namespace ns {

// Seconds; the one time unit of the platform.
using TimeInterval = double;

// The one clock of the process. Dates, delayed blocks, timers, display links,
// media time and animations all read it, so a test that installs the virtual
// clock controls every one of them at once.
class Clock {
public:
    // Seconds since 1970-01-01 00:00:00 UTC on the real clock, or the virtual
    // clock's current value while one is installed.
    static TimeInterval now();

    // Installs a virtual clock standing at `start`; it only moves when told.
    static void installVirtual(TimeInterval start);
    // Goes back to the real clock.
    static void uninstallVirtual();
    static bool isVirtual();
    // Moves the virtual clock to `time` (never backwards). No effect on the real clock.
    static void setVirtualTime(TimeInterval time);
};

}  // namespace ns
