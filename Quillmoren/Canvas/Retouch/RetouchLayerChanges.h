#pragma once

#include <functional>

#include "platform/ca/Transaction.h"

namespace quillmoren {

// Runs layer changes inside a transaction whose implicit animations are off:
// the retouch views change their layers' contents, masks and frames without
// any slide or fade.
inline void withoutLayerAnimation(const std::function<void()>& changes) {
    ca::Transaction::begin();
    ca::Transaction::setDisableActions(true);
    changes();
    ca::Transaction::commit();
}

}  // namespace quillmoren
