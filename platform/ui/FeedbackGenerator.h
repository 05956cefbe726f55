#pragma once

#include <functional>
#include <optional>

#include "platform/ns/Clock.h"

namespace ui {

// Haptic feedback. A desktop has no haptic engine: a generator plays
// nothing, but each feedback it would play goes to the observer that tests
// install (platform/testing's HapticRecorder), with the clock's time.
class FeedbackGenerator {
public:
    enum class Kind { impact, selection };
    // An impact's weight.
    enum class ImpactStyle { light, medium };
    struct Played {
        Kind kind;
        std::optional<ImpactStyle> style;  // impacts only
        ns::TimeInterval time;
    };

    virtual ~FeedbackGenerator() = default;
    // Readies the engine for feedback soon (nothing to ready here).
    void prepare() {}

    // Receives every feedback played from now on; an empty function stops.
    static void setObserver(std::function<void(const Played&)> observer);

protected:
    static void play(Kind kind, std::optional<ImpactStyle> style = std::nullopt);
};

// A physical knock of a given weight, as when something snaps into place.
class ImpactFeedbackGenerator : public FeedbackGenerator {
public:
    using FeedbackStyle = ImpactStyle;
    explicit ImpactFeedbackGenerator(FeedbackStyle style) : style_(style) {}
    void impactOccurred() { play(Kind::impact, style_); }

private:
    FeedbackStyle style_;
};

// A light tick as a selection changes, as when a picker moves a step.
class SelectionFeedbackGenerator : public FeedbackGenerator {
public:
    void selectionChanged() { play(Kind::selection); }
};

}  // namespace ui
