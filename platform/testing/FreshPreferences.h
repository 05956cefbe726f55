#pragma once

#include <QTemporaryDir>
#include <optional>
#include <string>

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
    std::optional<std::string> savedConfigHome_;
};

}  // namespace qmtest
