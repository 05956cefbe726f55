/*
 * Copies a variable's earlier value, if any, then sets it or unsets it; the destructor puts the
 * earlier value back, unsetting it when there was none.
 */
#include "platform/testing/ScopedVariable.h"

#include <cstdlib>

namespace qmtest {
namespace {

void setVariable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

ScopedVariable::ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setVariable(name, value);
}

ScopedVariable::~ScopedVariable() {
    setVariable(name_, old_);
}

}  // namespace qmtest
