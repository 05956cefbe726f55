#include "platform/testing/Harness.h"

#include "platform/ca/DisplayLink.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/Console.h"
#include "platform/ns/MainQueue.h"
#include "platform/ns/WorkerQueue.h"
#include "platform/ui/Layout/LayoutReport.h"
#include "platform/ui/Screen.h"

namespace qmtest {

namespace {

// Leaves nothing of the display state of one test to the next: no open
// transaction, no running display link, the default screen's size at the
// harness's scale, and no safe-area insets unless a test sets them.
void resetDisplay() {
    ca::DisplayLink::invalidateAll();
    ca::Transaction::flush();
    auto& screen = ui::Screen::main();
    screen.setBounds(ui::Screen::defaultBounds());
    screen.setScale(Harness::screenScale);
    screen.setSafeAreaInsets({});
}

}  // namespace

Harness::Harness() {
    ns::MainQueue::shared().removeAll();
    ns::Clock::installVirtual(startTime);
    resetDisplay();
    ns::Console::setSink([this](const std::string& line) { lines_.push_back(line); });
    ui::LayoutReport::setObserver([this](const std::string& report) {
        if (expectLayoutReports_) {
            layoutReports_.push_back(report);
        } else {
            ADD_FAILURE() << "A layout produced a report:\n" << report;
        }
    });
}

Harness::~Harness() {
    // Background work of this test ends here, so that it posts nothing into
    // the next one.
    ns::WorkerQueue::waitForAll();
    ns::Console::setSink({});
    resetDisplay();
    ui::LayoutReport::setObserver({});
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

void Harness::finishBackgroundWork() {
    for (;;) {
        runUntilIdle();
        ns::WorkerQueue::waitForAll();
        if (!ns::MainQueue::shared().runDue()) return;
    }
}

ns::TimeInterval Harness::now() const { return ns::Clock::now(); }

}  // namespace qmtest
