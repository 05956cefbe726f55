/*
 * Keeps one process-wide stack of open transaction levels, whose bottom level is implicit. The
 * first change or setting when nothing is open pushes that implicit level and queues a flush on
 * the main queue. begin() pushes explicit levels above it, and commit() pops them. Closing the
 * outermost level runs the layout observers while the level is still on the stack, then pops it,
 * counts the commit and runs the display observers. Settings are written to the innermost level
 * and read by searching outward from it.
 */
#include "platform/ca/Transaction.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/ns/MainQueue.h"

namespace ca {
namespace {

// One open transaction; an unset setting defers to the levels outside it.
struct Level {
    bool implicit = false;
    std::optional<bool> disableActions;
    std::optional<ns::TimeInterval> animationDuration;
};

struct Observer {
    Transaction::ObserverId id;
    std::function<void()> layout, display;
};

struct State {
    std::vector<Level> stack;
    std::uint64_t commits = 0;
    std::vector<Observer> observers;
    Transaction::ObserverId nextObserver = 1;
    bool committing = false;
};

State& state() {
    static State s;
    return s;
}

// The layout observers run before the pop, so any change they make calls ensureImplicit on a
// non-empty stack and joins this commit rather than opening a new one.
void commitOutermost() {
    State& s = state();
    // A commit reached again from inside a layout callback skips the layout pass instead of
    // recursing into it.
    if (!s.committing) {
        s.committing = true;
        // Observers may add or remove observers while they run.
        const std::vector<Observer> observers = s.observers;
        for (const auto& o : observers)
            if (o.layout) o.layout();
        s.committing = false;
    }
    s.stack.pop_back();
    ++s.commits;
    const std::vector<Observer> observers = s.observers;
    for (const auto& o : observers)
        if (o.display) o.display();
}

// Only the empty-stack case opens a level, so each implicit opening queues exactly one flush.
void ensureImplicit() {
    State& s = state();
    if (!s.stack.empty()) return;
    s.stack.push_back(Level{.implicit = true});
    ns::MainQueue::shared().async([] { Transaction::flush(); });
}

}  // namespace

void Transaction::begin() {
    ensureImplicit();
    state().stack.push_back(Level{});
}

void Transaction::commit() {
    State& s = state();
    // An unbalanced commit has nothing to close; the implicit transaction
    // only closes at the end of the turn.
    if (s.stack.empty() || s.stack.back().implicit) return;
    if (s.stack.size() == 1) {
        commitOutermost();
    } else {
        s.stack.pop_back();
    }
}

// On an empty stack (already committed) a queued flush does nothing.
void Transaction::flush() {
    State& s = state();
    if (s.stack.size() == 1 && s.stack.back().implicit) {
        commitOutermost();
    } else if (s.stack.size() > 1 && s.stack.front().implicit) {
        // An explicit transaction is still open (the queue ran inside it):
        // try again at the next frame rather than leave the turn uncommitted.
        ns::MainQueue::shared().asyncAfter(ns::Clock::now() + 1.0 / 60, [] { Transaction::flush(); });
    }
}

// Searches from the innermost level outward. For example, an outer level set to true and an inner
// level left unset gives true.
bool Transaction::disableActions() {
    const State& s = state();
    for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it)
        if (it->disableActions) return *it->disableActions;
    return false;
}

void Transaction::setDisableActions(bool disable) {
    ensureImplicit();
    state().stack.back().disableActions = disable;
}

// The same outward search; for example, an outer 0.5 with an inner level left unset gives 0.5.
ns::TimeInterval Transaction::animationDuration() {
    const State& s = state();
    for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it)
        if (it->animationDuration) return *it->animationDuration;
    return 0.25;
}

void Transaction::setAnimationDuration(ns::TimeInterval duration) {
    ensureImplicit();
    state().stack.back().animationDuration = duration;
}

void Transaction::noteChange() { ensureImplicit(); }

std::uint64_t Transaction::commitCount() { return state().commits; }

Transaction::ObserverId Transaction::addCommitObserver(std::function<void()> layout, std::function<void()> display) {
    State& s = state();
    const ObserverId id = s.nextObserver++;
    s.observers.push_back(Observer{id, std::move(layout), std::move(display)});
    return id;
}

void Transaction::removeCommitObserver(ObserverId id) {
    auto& observers = state().observers;
    std::erase_if(observers, [id](const Observer& o) { return o.id == id; });
}

}  // namespace ca
