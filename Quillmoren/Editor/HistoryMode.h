#pragma once

#include <ostream>
#include <string_view>

namespace quillmoren {

// Which history undo, redo and compare act on: the applied sessions (global)
// or the steps of the open tool group (local).
enum class HistoryMode { global = 0, local = 1 };

// The case name, "global" or "local"; also what printing a mode shows.
std::string_view name(HistoryMode mode);
std::ostream& operator<<(std::ostream& out, HistoryMode mode);

}  // namespace quillmoren
