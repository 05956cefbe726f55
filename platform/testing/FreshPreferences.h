#pragma once

#include <QTemporaryDir>

#include "platform/testing/ScopedVariable.h"

namespace ns {
class UserDefaults;
}

namespace qmtest {

// Points the standard preference store at an empty folder of its own for
// as long as it lives, then back where it was.
class FreshPreferences {
public:
    FreshPreferences();
    ~FreshPreferences();
    FreshPreferences(const FreshPreferences&) = delete;
    FreshPreferences& operator=(const FreshPreferences&) = delete;

    ns::UserDefaults& store() const;

private:
    QTemporaryDir folder_;
    ScopedVariable configHome_{"XDG_CONFIG_HOME", folder_.path().toStdString()};
};

}  // namespace qmtest
