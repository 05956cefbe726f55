#pragma once

#include <memory>
#include <vector>

#include "platform/mtl/Texture.h"

namespace quillmoren {

// A shared store of textures that the canvas holds and never reads.
class TextureCache {
public:
    // The one instance, made on first use.
    static const std::shared_ptr<TextureCache>& shared();

    std::vector<std::shared_ptr<mtl::Texture>> textures;
    int capacity = 5;
};

}  // namespace quillmoren
