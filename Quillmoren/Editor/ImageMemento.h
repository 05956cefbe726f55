#pragma once

#include <memory>

#include "platform/ui/Image.h"

namespace quillmoren {

// One entry of an edit history: the whole picture at that step. The image is
// shared, never changed, and compared by identity.
struct ImageMemento {
    std::shared_ptr<ui::Image> image;
};

}  // namespace quillmoren
