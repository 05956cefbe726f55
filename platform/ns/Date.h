#pragma once

#include <compare>

#include "platform/ns/Clock.h"

namespace ns {

// A point in time: seconds since 1970-01-01 00:00:00 UTC, read from ns::Clock,
// so that dates follow the virtual clock in tests.
class Date {
public:
    // Now.
    Date();
    static Date fromTimeIntervalSince1970(TimeInterval seconds) { return Date(seconds, 0); }

    TimeInterval timeIntervalSince1970() const { return seconds_; }
    // Seconds from `other` to this date (negative when this date is earlier).
    TimeInterval timeIntervalSince(const Date& other) const { return seconds_ - other.seconds_; }
    // Seconds from now to this date (negative for a date in the past).
    TimeInterval timeIntervalSinceNow() const;
    Date addingTimeInterval(TimeInterval seconds) const { return Date(seconds_ + seconds, 0); }

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

private:
    Date(TimeInterval seconds, int) : seconds_(seconds) {}
    TimeInterval seconds_;
};

}  // namespace ns
