/*
 * Keeps one process-wide observer in a function-local static and passes it each played feedback,
 * stamped with the clock's time. With no observer set, play does nothing.
 */
#include "platform/ui/FeedbackGenerator.h"

#include <utility>

namespace ui {
namespace {

std::function<void(const FeedbackGenerator::Played&)>& observer() {
    static std::function<void(const FeedbackGenerator::Played&)> o;
    return o;
}

}  // namespace

void FeedbackGenerator::setObserver(std::function<void(const Played&)> o) { observer() = std::move(o); }

void FeedbackGenerator::play(Kind kind, std::optional<ImpactStyle> style) {
    if (const auto& o = observer()) o(Played{kind, style, ns::Clock::now()});
}

}  // namespace ui
