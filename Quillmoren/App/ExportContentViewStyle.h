#pragma once

namespace quillmoren {

// What the export preview shows: the result alone, or the first history
// image beside (or above) it.
enum class ExportContentViewStyle { singleLayout, doubleLayout };

}  // namespace quillmoren
