#pragma once

namespace quillmoren {

// The retouch canvas's active tool.
enum class RetouchRenderMode { none = 0, spotHeal = 1, smooth = 2, whiten = 3, erase = 4 };

}  // namespace quillmoren
