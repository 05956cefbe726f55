#include "platform/testing/FreshPreferences.h"

#include <cstdlib>

#include "platform/ns/UserDefaults.h"

namespace qmtest {

FreshPreferences::FreshPreferences() {
    if (const char* home = std::getenv("XDG_CONFIG_HOME")) savedConfigHome_ = home;
    setenv("XDG_CONFIG_HOME", folder_.path().toUtf8().constData(), 1);
    ns::UserDefaults::resetStandard();
}

FreshPreferences::~FreshPreferences() {
    ns::UserDefaults::resetStandard();
    if (savedConfigHome_) {
        setenv("XDG_CONFIG_HOME", savedConfigHome_->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

ns::UserDefaults& FreshPreferences::store() const {
    return *ns::UserDefaults::standard();
}

}  // namespace qmtest
