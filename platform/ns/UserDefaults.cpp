/*
 * Keeps string, Boolean, number and date preferences under string keys. They are backed either by
 * a JSON file that QSettings reads and writes through a custom format, or by an in-memory map when
 * no file can be kept. The constructor chooses: no home folder, a folder that cannot be made, or a
 * file that fails to parse and cannot be moved aside all lead to memory only. A file that fails to
 * parse but can be moved aside leads to a fresh file. toVariant and fromVariant convert between
 * the Value variant and QVariant, and encode and decode convert between QVariant and JSON,
 * wrapping dates and non-finite numbers in one-member objects. Each access takes the store's
 * mutex, and a process-wide standard store is created on first use.
 */
#include "platform/ns/UserDefaults.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSettings>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

#include "platform/ns/HomeFolder.h"

namespace ns {
namespace {

// Numbers that JSON cannot hold (infinities, NaN) are written as text.
QJsonValue encodeNumber(double value) {
    // Example: positive infinity becomes the text "inf" and NaN becomes "nan"; finite values stay
    // JSON numbers.
    if (std::isfinite(value)) return value;
    return QString::fromLatin1(std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf");
}

// Only a plain number or one of the three texts is accepted. Anything else gives nothing, which
// makes decode reject the wrapper object.
std::optional<double> decodeNumber(const QJsonValue& value) {
    if (value.isDouble()) return value.toDouble();
    const QString text = value.toString();
    if (text == "nan") return std::nan("");
    if (text == "inf") return HUGE_VAL;
    if (text == "-inf") return -HUGE_VAL;
    return std::nullopt;
}

// In the file: strings, Booleans and numbers as themselves; a date as
// {"date": seconds since 1970}; a number JSON cannot hold as {"double": "inf"}.
QJsonValue encode(const QVariant& value) {
    // A QJsonValue variant holds a member that readJson could not decode; it is written back
    // unchanged so that saving does not lose it.
    if (value.metaType() == QMetaType::fromType<QJsonValue>()) return value.value<QJsonValue>();  // kept unread
    if (value.metaType() == QMetaType::fromType<Date>()) {
        return QJsonObject{{"date", encodeNumber(value.value<Date>().timeIntervalSince1970())}};
    }
    switch (value.metaType().id()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Double: {
            const double number = value.toDouble();
            if (std::isfinite(number)) return number;
            return QJsonObject{{"double", encodeNumber(number)}};
        }
        // Every other type, strings included, is written as its text form.
        default:
            return value.toString();
    }
}

std::optional<QVariant> decode(const QJsonValue& value) {
    if (value.isString()) return QVariant(value.toString());
    if (value.isBool()) return QVariant(value.toBool());
    if (value.isDouble()) return QVariant(value.toDouble());
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // A wrapper must have exactly one member: {"date": 0, "x": 1} is rejected and kept raw,
        // while {"double": "inf"} reads back as infinity.
        if (object.size() != 1) return std::nullopt;
        if (object.contains("date")) {
            if (auto seconds = decodeNumber(object["date"])) {
                return QVariant::fromValue(Date::fromTimeIntervalSince1970(*seconds));
            }
        } else if (object.contains("double")) {
            if (auto number = decodeNumber(object["double"])) return QVariant(*number);
        }
    }
    return std::nullopt;
}

// This is reached only for values that decode rejected, to name the kind in the warning.
const char* kindOf(const QJsonValue& value) {
    if (value.isNull()) return "null";
    if (value.isArray()) return "an array";
    if (value.isObject()) return "an object that is neither a date nor a number";
    return "a value of an unknown kind";
}

// A file that is not a JSON object is unreadable. In an object, a member no
// preference can hold (null, an array, an unknown object) is reported and
// kept as it is, so that the other preferences still load and writing the
// file back does not lose it; the store answers as if it were absent.
bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray data = device.readAll();
    // An empty or whitespace-only file loads as no preferences instead of counting as unreadable.
    if (data.trimmed().isEmpty()) return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Returning false makes QSettings report a format error, which the constructor then handles by
    // moving the file aside.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject object = document.object();
    // The file name appears in the warning when the device is a file; otherwise a generic phrase
    // is used.
    const auto* file = qobject_cast<QFileDevice*>(&device);
    const std::string path = file ? file->fileName().toStdString() : "the preferences file";
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (auto value = decode(it.value())) {
            map.insert(it.key(), *value);
        } else {
            std::fprintf(stderr, "Preferences: \"%s\" in %s is %s, which no preference can hold; it is ignored\n",
                         it.key().toStdString().c_str(), path.c_str(), kindOf(it.value()));
            map.insert(it.key(), QVariant::fromValue(QJsonValue(it.value())));
        }
    }
    return true;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), encode(it.value()));
    const QByteArray data = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // A short write returns false, which QSettings turns into an error status that synchronize
    // reports.
    return device.write(data) == data.size();
}

QSettings::Format jsonFormat() {
    // The function-local static registers the format once, even when several threads ask at the
    // same time, and every store reuses it.
    static const QSettings::Format format = QSettings::registerFormat("json", readJson, writeJson);
    return format;
}

QVariant toVariant(const UserDefaults::Value& value) {
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            // Strings become QString, matching what decode yields for strings read from the file.
            if constexpr (std::is_same_v<T, std::string>) {
                return QString::fromStdString(v);
            } else if constexpr (std::is_same_v<T, Date>) {
                return QVariant::fromValue(v);
            } else {
                return QVariant(v);
            }
        },
        value);
}

std::optional<UserDefaults::Value> fromVariant(const QVariant& variant) {
    // A missing key gives an invalid variant, and an unreadable raw member is a QJsonValue; both
    // read as absent.
    if (!variant.isValid() || variant.metaType() == QMetaType::fromType<QJsonValue>()) return std::nullopt;
    if (variant.metaType() == QMetaType::fromType<Date>()) return variant.value<Date>();
    switch (variant.metaType().id()) {
        case QMetaType::Bool:
            return variant.toBool();
        case QMetaType::Double:
            return variant.toDouble();
        default:
            return variant.toString().toStdString();
    }
}

// "<path>.corrupt-20260101T000000Z", with "-2", "-3" … when that name is taken.
QString asideName(const QString& path) {
    // The stamp is formatted in UTC, so it does not depend on the local time zone.
    const std::time_t now = static_cast<std::time_t>(Clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const QString base = path + ".corrupt-" + QString::fromLatin1(stamp);
    QString name = base;
    // Suffixes "-2", "-3" … are tried until no file has that name, so an earlier copy moved aside
    // is not reused.
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + "-" + QString::number(n);
    return name;
}

// Says that settings cannot be stored in `folder` (empty: there is no home
// folder), once per run for each folder: several stores share a folder, and
// every write to them would fail the same way.
void sayCannotStore(const std::string& folder, const std::string& reason) {
    static std::mutex saidMutex;
    static std::set<std::string> said;
    std::lock_guard lock(saidMutex);
    // insert fails for a folder already reported, so later failures in that folder stay silent;
    // the empty key stands for "no home folder".
    if (!said.insert(folder).second) return;
    if (folder.empty()) {
        std::fprintf(stderr,
                     "Preferences: there is no home folder, so settings cannot be stored; this run's choices "
                     "are kept in memory\n");
    } else {
        std::fprintf(
            stderr,
            "Preferences: settings cannot be stored in %s (%s); this run's choices are kept in memory\n",
            folder.c_str(), reason.c_str());
    }
}

// Why no file can be kept at `path` once its folder is made; absent when one can.
std::optional<std::string> whyCannotStore(const std::filesystem::path& path) {
    std::error_code error;
    // create_directories succeeds when the folders already exist.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        // Most often a file stands where a folder should: name it.
        for (auto folder = path.parent_path(); folder != folder.root_path(); folder = folder.parent_path()) {
            std::error_code ignored;
            if (std::filesystem::exists(folder, ignored) && !std::filesystem::is_directory(folder, ignored))
                return folder.string() + " is a file";
        }
        return error.message();
    }
    // A folder at the file's own path would make every write fail.
    if (std::filesystem::is_directory(path, error)) return path.filename().string() + " is a folder";
    return std::nullopt;
}

std::string folderOf(const std::string& filePath) {
    std::error_code ignored;
    // The path is made absolute first, so a bare file name still yields a folder to report.
    return std::filesystem::absolute(filePath, ignored).parent_path().string();
}

// standardMutex guards both the creation and the reset of standardStore.
std::mutex standardMutex;
std::shared_ptr<UserDefaults> standardStore;

}  // namespace

std::optional<std::string> userConfigDirectory() {
    const auto config = userConfigHome();
    if (!config) return std::nullopt;
    return *config + "/Quillmoren";
}

std::optional<std::string> userConfigFile(const std::string& name) {
    const auto folder = userConfigDirectory();
    if (!folder) return std::nullopt;
    return *folder + "/" + name;
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    std::lock_guard lock(standardMutex);
    // With no configuration folder the path is absent, and the store is kept in memory only.
    if (!standardStore) standardStore = std::make_shared<UserDefaults>(userConfigFile("preferences.json"));
    return standardStore;
}

void UserDefaults::resetStandard() {
    // closing is declared before the lock, so it is destroyed after the lock is released: the old
    // store's destructor runs outside standardMutex. Holders of the old pointer keep it alive.
    std::shared_ptr<UserDefaults> closing;
    std::lock_guard lock(standardMutex);
    closing.swap(standardStore);
}

UserDefaults::UserDefaults(const std::optional<std::string>& filePath) : filePath_(filePath.value_or("")) {
    if (!filePath) {
        sayCannotStore({}, {});
        memoryOnly_ = std::make_unique<std::map<std::string, Value>>();
        return;
    }
    std::error_code ignored;
    // The absolute form gives parent_path a real folder even for a bare file name.
    if (auto reason = whyCannotStore(std::filesystem::absolute(filePath_, ignored))) {
        sayCannotStore(folderOf(filePath_), *reason);
        memoryOnly_ = std::make_unique<std::map<std::string, Value>>();
        return;
    }
    const QString path = QString::fromStdString(filePath_);
    settings_ = std::make_unique<QSettings>(path, jsonFormat());
    // A file that does not exist yet is not an error, so a first run gets a working, empty file
    // store.
    if (settings_->status() == QSettings::NoError) return;

    // The file is there but unreadable or not ours to parse: keep it under
    // another name for whoever wants it back, and start empty.
    settings_.reset();
    const QString aside = asideName(path);
    if (QFile::rename(path, aside)) {
        std::fprintf(stderr,
                     "Preferences: %s could not be read; moved it to %s and started with empty preferences\n",
                     filePath_.c_str(), aside.toStdString().c_str());
        settings_ = std::make_unique<QSettings>(path, jsonFormat());
    } else {
        std::fprintf(stderr,
                     "Preferences: %s could not be read nor moved aside; preferences are kept in memory "
                     "for this run and the file is left as it is\n",
                     filePath_.c_str());
        // Without the rename, the file is left untouched and nothing is written over it.
        memoryOnly_ = std::make_unique<std::map<std::string, Value>>();
    }
}

UserDefaults::~UserDefaults() = default;

std::optional<UserDefaults::Value> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (memoryOnly_) {
        auto it = memoryOnly_->find(key);
        if (it == memoryOnly_->end()) return std::nullopt;
        return it->second;
    }
    // An absent key and an unholdable raw member both come back as nothing.
    return fromVariant(settings_->value(QString::fromStdString(key)));
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    auto value = object(key);
    // The typed getters do not convert: a number stored under the key gives nothing from string().
    if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
    return std::nullopt;
}

std::optional<Date> UserDefaults::date(const std::string& key) const {
    auto value = object(key);
    if (value && std::holds_alternative<Date>(*value)) return std::get<Date>(*value);
    return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto value = object(key);
    if (!value) return false;
    if (auto* b = std::get_if<bool>(&*value)) return *b;
    // A number counts as true when it is non-zero. Strings and dates are false, so "yes" gives
    // false.
    if (auto* d = std::get_if<double>(&*value)) return *d != 0.0;
    return false;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto value = object(key);
    if (!value) return 0.0;
    if (auto* d = std::get_if<double>(&*value)) return *d;
    // true reads as 1.0 and false as 0.0; any other type reads as 0.0.
    if (auto* b = std::get_if<bool>(&*value)) return *b ? 1.0 : 0.0;
    return 0.0;
}

void UserDefaults::set(const std::string& value, const std::string& key) { store(key, Value(value)); }
void UserDefaults::set(bool value, const std::string& key) { store(key, Value(value)); }
void UserDefaults::set(double value, const std::string& key) { store(key, Value(value)); }
void UserDefaults::set(const Date& value, const std::string& key) { store(key, Value(value)); }

// A value of another type replaces the old one under the same key.
void UserDefaults::store(const std::string& key, const Value& value) {
    std::lock_guard lock(mutex_);
    if (memoryOnly_) {
        (*memoryOnly_)[key] = value;
    } else {
        // setValue changes only what QSettings holds; the file is written on sync.
        settings_->setValue(QString::fromStdString(key), toVariant(value));
    }
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (memoryOnly_) {
        memoryOnly_->erase(key);
    } else {
        settings_->remove(QString::fromStdString(key));
    }
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // Every call is counted, including those that fail or run in memory-only mode.
    ++synchronizeCount_;
    // A memory-only store has nothing to persist, so it always reports failure.
    if (memoryOnly_) return false;
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return true;
    // QSettings keeps the values it could not write, so they last the run.
    sayCannotStore(folderOf(filePath_), "the file could not be written");
    return false;
}

std::size_t UserDefaults::synchronizeCount() const {
    std::lock_guard lock(mutex_);
    return synchronizeCount_;
}

}  // namespace ns
