#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ns/Clock.h"

namespace qmtest {

// The headless harness: installs the virtual clock, captures the console,
// drives the main queue and puts the display back to its defaults. Tests derive their fixtures from HarnessTest, or
// hold a Harness when they need one outside a fixture.
class Harness {
public:
    // 2026-01-01 00:00:00 UTC: a fixed, ordinary date for every test.
    static constexpr ns::TimeInterval startTime = 1767225600.0;
    // The main screen's scale in tests (a phone's), unless a test sets another.
    static constexpr double screenScale = 3.0;

    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Moves the virtual clock forward by `seconds`, running every main-queue
    // block whose deadline falls inside, each at its own deadline.
    void advance(ns::TimeInterval seconds);
    // Runs main-queue blocks that are due now until none is left. Background
    // work (ns::WorkerQueue) goes on meanwhile: a test sees the screen as it
    // is while that work runs.
    void runUntilIdle();
    // Waits for background work and runs the main-queue blocks it and they
    // start in turn, until neither has anything left.
    void finishBackgroundWork();
    ns::TimeInterval now() const;

    // Console lines printed since the harness was made (or last cleared).
    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }

    // ==== Layout reports ====
    // A layout that reports (unsatisfiable or ambiguous constraints) fails
    // the running test with the report, unless the test expects reports:
    // they are then kept here instead.
    void expectLayoutReports() { expectLayoutReports_ = true; }
    const std::vector<std::string>& layoutReports() const { return layoutReports_; }
    void clearLayoutReports() { layoutReports_.clear(); }
    // ==== end of layout reports ====

private:
    std::vector<std::string> lines_;
    std::vector<std::string> layoutReports_;
    bool expectLayoutReports_ = false;
};

class HarnessTest : public ::testing::Test {
protected:
    Harness harness;
};

}  // namespace qmtest
