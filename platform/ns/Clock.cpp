/*
 * Keeps the process clock, which is either real system time or a virtual time held in two atomics
 * that tests set. installVirtual stores the time before it raises the flag with release ordering.
 * A reader that sees the flag through the acquire load in now therefore also sees that start
 * value. uninstallVirtual leaves the stored value in place.
 */
#include "platform/ns/Clock.h"

#include <atomic>
#include <chrono>

namespace ns {
namespace {
std::atomic<bool> virtualInstalled{false};
std::atomic<double> virtualNow{0.0};
}  // namespace

TimeInterval Clock::now() {
    if (virtualInstalled.load(std::memory_order_acquire)) {
        return virtualNow.load(std::memory_order_acquire);
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::installVirtual(TimeInterval start) {
    virtualNow.store(start, std::memory_order_release);
    virtualInstalled.store(true, std::memory_order_release);
}

void Clock::uninstallVirtual() { virtualInstalled.store(false, std::memory_order_release); }

bool Clock::isVirtual() { return virtualInstalled.load(std::memory_order_acquire); }

void Clock::setVirtualTime(TimeInterval time) {
    if (time > virtualNow.load(std::memory_order_acquire)) {
        virtualNow.store(time, std::memory_order_release);
    }
}

}  // namespace ns
