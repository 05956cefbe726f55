#pragma once

#include <memory>

#include "platform/ui/Font.h"

namespace quillmoren {

// The application's five Inter faces, each made once at 17 points on first
// use and shared for the life of the process. Callers use them at 17 points
// or take a copy at their own size with withSize. A face missing from the
// bundle is a packaging error: the first use of that font stops the program.
const std::shared_ptr<const ui::Font>& interRegular();
const std::shared_ptr<const ui::Font>& interMedium();
const std::shared_ptr<const ui::Font>& interSemiBold();
const std::shared_ptr<const ui::Font>& interBold();
const std::shared_ptr<const ui::Font>& interExtraBold();

}  // namespace quillmoren
