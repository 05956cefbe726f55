#pragma once

#include <vector>

#include "platform/ui/FeedbackGenerator.h"

namespace qmtest {

// Records every haptic feedback played while it lives (kind, impact style,
// clock time), in order. One at a time.
class HapticRecorder {
public:
    HapticRecorder();
    ~HapticRecorder();
    HapticRecorder(const HapticRecorder&) = delete;
    HapticRecorder& operator=(const HapticRecorder&) = delete;

    const std::vector<ui::FeedbackGenerator::Played>& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    std::vector<ui::FeedbackGenerator::Played> played_;
};

}  // namespace qmtest
