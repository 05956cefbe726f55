#pragma once

#include <cstddef>
#include <string>

namespace ns {

// Stops the program: writes "Fatal error" (with ": " and the message when one
// is given) to standard error and aborts. Used for programming errors and for
// missing pieces of the bundle that the program cannot run without.
[[noreturn]] void fatalError(const std::string& message = {});

// a × b, stopping the program on overflow (as a checked multiplication traps).
std::size_t checkedMultiply(std::size_t a, std::size_t b);

}  // namespace ns
