/*
 * Prints a colour as its red, green, blue and alpha components, each formatted by ns::describe.
 */
#include "platform/ui/Color.h"

#include "platform/ns/Console.h"

namespace ui {

std::ostream& operator<<(std::ostream& os, const Color& color) {
    double r, g, b, a;
    color.getRed(r, g, b, a);
    return os << "Color(" << ns::describe(r) << ", " << ns::describe(g) << ", " << ns::describe(b) << ", "
              << ns::describe(a) << ")";
}

}  // namespace ui
