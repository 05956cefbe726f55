#pragma once

#include "platform/cg/PixelStorage.h"

namespace qmtest {

// The share of a block's pages the system has mapped (0 to 1; −1 when it
// cannot tell): whether memory kept ready came mapped, or a new block is
// mapped only on first write.
double residentShare(const cg::PixelStorage& block);

}  // namespace qmtest
