#include "platform/testing/FreshPreferences.h"

#include "platform/ns/UserDefaults.h"

namespace qmtest {

FreshPreferences::FreshPreferences() {
    ns::UserDefaults::resetStandard();
}

// The store closes before the variable goes back (members go after this body).
FreshPreferences::~FreshPreferences() {
    ns::UserDefaults::resetStandard();
}

ns::UserDefaults& FreshPreferences::store() const {
    return *ns::UserDefaults::standard();
}

}  // namespace qmtest
