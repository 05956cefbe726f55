/*
 * Prints a colour as Color(red, green, blue, alpha), with each component formatted by
 * ns::describe.
 */
#include "platform/cg/Color.h"

#include "platform/ns/Console.h"

namespace cg {

std::ostream& operator<<(std::ostream& os, const Color& color) {
    return os << "Color(" << ns::describe(color.red) << ", " << ns::describe(color.green) << ", "
              << ns::describe(color.blue) << ", " << ns::describe(color.alpha) << ")";
}

}  // namespace cg
