#pragma once

#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ns/UserDefaults.h"

namespace quillmoren {

// Keeps the preference store (and everything else the program keeps in its
// config folder) in an empty folder of its own while it lives.
class PrivatePreferences {
public:
    PrivatePreferences() {
        if (const char* home = std::getenv("XDG_CONFIG_HOME")) saved_ = home;
        setenv("XDG_CONFIG_HOME", folder_.path().toUtf8().constData(), 1);
        ns::UserDefaults::resetStandard();
    }
    ~PrivatePreferences() {
        ns::UserDefaults::resetStandard();
        if (saved_) {
            setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    PrivatePreferences(const PrivatePreferences&) = delete;
    PrivatePreferences& operator=(const PrivatePreferences&) = delete;

    std::string path() const { return folder_.path().toStdString(); }

private:
    QTemporaryDir folder_;
    std::optional<std::string> saved_;
};

}  // namespace quillmoren
