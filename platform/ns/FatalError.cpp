/*
 * Stops the program with a message on standard error. Standard output is flushed first, so that
 * lines printed earlier appear before the message.
 */
#include "platform/ns/FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace ns {

void fatalError(const std::string& message) {
    std::fflush(stdout);
    if (message.empty()) {
        std::fputs("Fatal error\n", stderr);
    } else {
        std::fprintf(stderr, "Fatal error: %s\n", message.c_str());
    }
    std::fflush(stderr);
    std::abort();
}

std::size_t checkedMultiply(std::size_t a, std::size_t b) {
    std::size_t product = 0;
    // The compiler builtin reports when the size_t product wraps around.
    if (__builtin_mul_overflow(a, b, &product)) fatalError("Arithmetic overflow");
    return product;
}

}  // namespace ns
