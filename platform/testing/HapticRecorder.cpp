/*
 * Installs a global feedback observer that appends to played_ while the recorder lives, and
 * removes it on destruction.
 */
#include "platform/testing/HapticRecorder.h"

namespace qmtest {

HapticRecorder::HapticRecorder() {
    ui::FeedbackGenerator::setObserver([this](const ui::FeedbackGenerator::Played& p) { played_.push_back(p); });
}

HapticRecorder::~HapticRecorder() { ui::FeedbackGenerator::setObserver({}); }

}  // namespace qmtest
