#include "platform/testing/Harness.h"

#include "platform/ns/Console.h"
#include "platform/ns/MainQueue.h"

namespace qmtest {

Harness::Harness() {
    ns::MainQueue::shared().removeAll();
    ns::Clock::installVirtual(startTime);
    ns::Console::setSink([this](const std::string& line) { lines_.push_back(line); });
}

Harness::~Harness() {
    ns::Console::setSink({});
    // Blocks left by one test must never run in the next.
    ns::MainQueue::shared().removeAll();
    ns::Clock::uninstallVirtual();
}

void Harness::advance(ns::TimeInterval seconds) {
    const ns::TimeInterval target = ns::Clock::now() + seconds;
    auto& queue = ns::MainQueue::shared();
    queue.runDue();
    while (auto next = queue.nextDeadline()) {
        if (*next > target) break;
        ns::Clock::setVirtualTime(*next);
        queue.runDue();
    }
    ns::Clock::setVirtualTime(target);
    queue.runDue();
}

void Harness::runUntilIdle() {
    while (ns::MainQueue::shared().runDue()) {
    }
}

ns::TimeInterval Harness::now() const { return ns::Clock::now(); }

}  // namespace qmtest
