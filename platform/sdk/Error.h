#pragma once

#include <string>

namespace sdk {

// What went wrong in an SDK call.
struct Error {
    std::string message;
};

}  // namespace sdk
