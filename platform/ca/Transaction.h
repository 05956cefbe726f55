#pragma once

#include <cstdint>
#include <functional>

#include "platform/ns/Clock.h"

namespace ca {

// Groups layer changes. Every change belongs to a transaction: an explicit
// one between begin() and commit(), or else the implicit transaction that the
// first change of a run-loop turn opens and that commits when the main queue
// next runs. Explicit transactions nest inside it. All on the main thread.
class Transaction {
public:
    static void begin();
    static void commit();
    // Commits the implicit transaction now, if one is open and no explicit
    // transaction is.
    static void flush();

    // While true, changes to standalone layers take effect without the
    // implicit animation. Read from the innermost transaction that set it.
    static bool disableActions();
    static void setDisableActions(bool disable);
    // How long implicit animations last (0.25 seconds unless set).
    static ns::TimeInterval animationDuration();
    static void setAnimationDuration(ns::TimeInterval duration);

    // Opens the implicit transaction when nothing is open; every layer change
    // calls it so that the change is committed (laid out and displayed).
    static void noteChange();
    // How many times the outermost transaction has committed. A layer does
    // not animate implicitly before the transaction it was made in commits.
    static std::uint64_t commitCount();

    // Observers of outermost commits. `layout` runs while the transaction is
    // still open (changes made there join it); `display` runs after.
    using ObserverId = std::uint64_t;
    static ObserverId addCommitObserver(std::function<void()> layout, std::function<void()> display);
    static void removeCommitObserver(ObserverId id);
};

}  // namespace ca
