/*
 * Provides the single shared TextureCache, created on first call.
 */
#include "Quillmoren/Canvas/TextureCache.h"

namespace quillmoren {

const std::shared_ptr<TextureCache>& TextureCache::shared() {
    static const auto cache = std::make_shared<TextureCache>();
    return cache;
}

}  // namespace quillmoren
