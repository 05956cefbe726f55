/*
 * Reads the shared clock for the current moment and for distances to it.
 */
#include "platform/ns/Date.h"

namespace ns {

Date::Date() : seconds_(Clock::now()) {}

TimeInterval Date::timeIntervalSinceNow() const { return seconds_ - Clock::now(); }

}  // namespace ns
