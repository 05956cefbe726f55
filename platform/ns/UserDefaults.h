#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/ns/Date.h"

class QSettings;

namespace ns {

// The folder that holds the program's settings files: "Quillmoren" in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config). Absent
// when there is no home folder.
std::optional<std::string> userConfigDirectory();
// The settings file `name` in that folder; absent when there is no folder.
std::optional<std::string> userConfigFile(const std::string& name);

// The preference store (UserDefaults): typed values under plain string keys,
// kept in a JSON file through QSettings. Each value keeps its type: a string
// stays a string, a Boolean a Boolean, a number a number, a date a date.
//
// A file that cannot be read or parsed as a JSON object is moved aside
// (renamed, never deleted) and the store starts empty; that is reported on
// standard error. A member of the object that no preference can hold (null,
// an array) is reported and ignored: the other preferences load, and the
// member stays in the file.
//
// When the file cannot be stored (its folder cannot be made, its place is
// taken by a folder, writing it fails, or there is no home folder at all)
// the values are kept in memory for the run, synchronize() answers false,
// and standard error gets one line naming the folder, once per run.
class UserDefaults {
public:
    using Value = std::variant<std::string, bool, double, Date>;

    // The standard store, "preferences.json" in userConfigDirectory(), opened
    // on first use; kept in memory only when there is no such folder.
    static std::shared_ptr<UserDefaults> standard();
    // Closes the standard store; the next standard() opens it again from its
    // file (a relaunch in tests, or after pointing the config folder elsewhere).
    static void resetStandard();

    // A store kept in the file at `filePath` (its folder is made when
    // needed); absent: a store kept in memory only, as when there is no
    // home folder.
    explicit UserDefaults(const std::optional<std::string>& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The value under `key`, of whatever type it was stored with.
    std::optional<Value> object(const std::string& key) const;
    // The value when it is of that type; absent (false, 0.0) otherwise.
    std::optional<std::string> string(const std::string& key) const;
    std::optional<Date> date(const std::string& key) const;
    // True only for a stored true (or a non-zero number); false when absent.
    bool boolForKey(const std::string& key) const;
    // The stored number (1.0 or 0.0 for a Boolean); 0.0 when absent.
    double doubleForKey(const std::string& key) const;

    void set(const std::string& value, const std::string& key);
    void set(const char* value, const std::string& key) { set(std::string(value), key); }
    void set(bool value, const std::string& key);
    void set(double value, const std::string& key);
    void set(const Date& value, const std::string& key);
    void removeObject(const std::string& key);

    // Writes pending changes to the file; false when that failed or the
    // store cannot be kept on disk (the values stay in memory).
    bool synchronize();
    // How many times synchronize() was called on this store.
    std::size_t synchronizeCount() const;

    // The file's path; empty for a store kept in memory only.
    const std::string& filePath() const { return filePath_; }

private:
    void store(const std::string& key, const Value& value);

    std::string filePath_;
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
    // Used instead of the file when the file cannot be stored, or when a
    // broken file could not be moved aside, so that it is never overwritten.
    std::unique_ptr<std::map<std::string, Value>> memoryOnly_;
    std::size_t synchronizeCount_ = 0;
};

}  // namespace ns
