#pragma once

namespace quillmoren {

// What the retouch canvas shows: the retouched picture, or the photo alone
// while the compare button is held.
enum class RetouchDisplayMode { current = 0, original = 1 };

}  // namespace quillmoren
