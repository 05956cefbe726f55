/*
 * Names each mode for printing; any value other than local is printed as global.
 */
#include "Quillmoren/Editor/HistoryMode.h"

namespace quillmoren {

std::string_view name(HistoryMode mode) {
    return mode == HistoryMode::local ? "local" : "global";
}

std::ostream& operator<<(std::ostream& out, HistoryMode mode) {
    return out << name(mode);
}

}  // namespace quillmoren
