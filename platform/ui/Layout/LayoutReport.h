#pragma once

#include <functional>
#include <string>

namespace ui {

// Where the layout engine's reports of unsatisfiable and ambiguous layouts
// go: always to standard error (never to the program's console, whose lines
// are behaviour), and to the one observer a test harness may set.
class LayoutReport {
public:
    using Observer = std::function<void(const std::string& report)>;
    static void emit(const std::string& report);
    // An empty observer removes it.
    static void setObserver(Observer observer);
};

}  // namespace ui
