/*
 * Serves settings from a local JSON file in the manner of a remote configuration client. fetch
 * reads and parses the file into a pending set of values, throttled by the minimum fetch interval;
 * activate swaps the pending set into the active one; configValue reads the active set. A small
 * strict JSON reader turns the file's single object into a map of member texts. All state sits
 * under one mutex, and completions go to the main queue.
 */
#include "platform/sdk/LocalRemoteConfig.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ns/Clock.h"
#include "platform/ns/MainQueue.h"

namespace sdk {
namespace {

// A strict JSON reader (RFC 8259) for one object whose member values are
// wanted as text: strings decoded, everything else as written.
class JsonReader {
public:
    // Reads by position over a view of the text, which must outlive the reader.
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Returns the members of one top-level object, with only whitespace allowed after it; any
    // syntax error gives nullopt. Example: {"a": "x", "n": 1.50, "o": {"k": [1]}} yields a as x, n
    // as 1.50 and o as {"k": [1]}, each non-string exactly as written.
    std::optional<std::map<std::string, std::string>> readObjectMembers() {
        std::map<std::string, std::string> members;
        skipSpace();
        if (!consume('{')) return std::nullopt;
        skipSpace();
        // An empty object yields an empty map.
        if (!consume('}')) {
            while (true) {
                skipSpace();
                std::string key;
                // Keys must be strings; a trailing comma fails here because the next character is
                // not a quote.
                if (!readString(key)) return std::nullopt;
                skipSpace();
                if (!consume(':')) return std::nullopt;
                skipSpace();
                if (peek() == '"') {
                    std::string value;
                    if (!readString(value)) return std::nullopt;
                    // A repeated key keeps its last value.
                    members[key] = value;
                } else {
                    const std::size_t start = pos_;
                    if (!skipValue()) return std::nullopt;
                    const std::string_view raw = text_.substr(start, pos_ - start);
                    // A null member removes the key, so {"a": "x", "a": null} yields no a.
                    if (raw == "null") {
                        members.erase(key);
                    } else {
                        members[key] = std::string(raw);
                    }
                }
                skipSpace();
                if (consume('}')) break;
                if (!consume(',')) return std::nullopt;
            }
        }
        skipSpace();
        // Trailing text after the object, such as a second object, rejects the whole input.
        if (pos_ != text_.size()) return std::nullopt;
        return members;
    }

private:
    // Gives a NUL character at the end, which none of the callers accept where a token is needed.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool consume(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Compares only the characters left, so a word cut off by the end of the text fails.
    bool consumeWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    // Only the four JSON whitespace characters are skipped.
    void skipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool skipValue() {
        // Counts containers below the top-level object; past 512 levels the value is rejected,
        // which bounds the recursion between skipValue and skipContainer.
        if (++depth_ > 512) return false;  // nesting this deep is not a settings file
        bool ok = false;
        switch (peek()) {
            case '"': {
                std::string ignored;
                ok = readString(ignored);
                break;
            }
            case '{':
                ok = skipContainer('}', true);
                break;
            case '[':
                ok = skipContainer(']', false);
                break;
            case 't':
                ok = consumeWord("true");
                break;
            case 'f':
                ok = consumeWord("false");
                break;
            case 'n':
                ok = consumeWord("null");
                break;
            // Anything else, including the end of the text, must be a number.
            default:
                ok = skipNumber();
        }
        --depth_;
        return ok;
    }

    // Called with pos_ on the opening bracket; object members need a string key and a colon, array
    // items only a value. Example: [1, 2,] fails because a value is expected after the last comma.
    bool skipContainer(char close, bool isObject) {
        ++pos_;
        skipSpace();
        if (consume(close)) return true;
        while (true) {
            skipSpace();
            if (isObject) {
                std::string ignored;
                if (!readString(ignored)) return false;
                skipSpace();
                if (!consume(':')) return false;
                skipSpace();
            }
            if (!skipValue()) return false;
            skipSpace();
            if (consume(close)) return true;
            if (!consume(',')) return false;
        }
    }

    bool skipDigits() {
        const std::size_t start = pos_;
        while (isDigit(peek())) ++pos_;
        return pos_ > start;
    }

    // Follows the JSON number grammar: an optional minus, then 0 or a digit run not starting with
    // 0, then an optional fraction and exponent, each needing at least one digit. Thus 1. fails
    // here, while 01 stops after the 0 and the caller then rejects the 1.
    bool skipNumber() {
        consume('-');
        if (!consume('0') && !(peek() >= '1' && peek() <= '9' && skipDigits())) return false;
        if (consume('.') && !skipDigits()) return false;
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (!consume('+')) consume('-');
            if (!skipDigits()) return false;
        }
        return true;
    }

    // Reads exactly four hex digits in either case; pos_ moves even on failure, so callers either
    // give up or restore it.
    bool readHex4(std::uint32_t& value) {
        if (pos_ + 4 > text_.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (isDigit(c)) {
                value |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // Encodes one code point up to U+10FFFF as UTF-8. Example: 0xE9 becomes the two bytes C3 A9.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Reads one quoted string into out, decoding escapes; raw control characters below 0x20,
    // unknown escapes and a missing closing quote fail.
    bool readString(std::string& out) {
        if (!consume('"')) return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) return false;
            switch (text_[pos_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t code = 0;
                    if (!readHex4(code)) return false;
                    if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
                        const std::size_t save = pos_;
                        pos_ += 2;
                        std::uint32_t low = 0;
                        if (readHex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            pos_ = save;
                        }
                    }
                    // A surrogate left without its partner stands for no character.
                    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
                    appendUtf8(out, code);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    // The reader does not own the text; depth_ is the current nesting seen by skipValue.
    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

// Gives nullopt for anything but one JSON object, so callers can tell an empty object from bad
// input.
std::optional<std::map<std::string, std::string>> parseJsonObjectMembers(std::string_view text) {
    return JsonReader(text).readObjectMembers();
}

LocalRemoteConfig::LocalRemoteConfig(std::string filePath) : filePath_(std::move(filePath)) {}

void LocalRemoteConfig::setConfigSettings(const RemoteConfigSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

RemoteConfigSettings LocalRemoteConfig::configSettings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void LocalRemoteConfig::fetch(FetchCompletion completion) {
    RemoteConfigFetchStatus status = RemoteConfigFetchStatus::success;
    std::optional<Error> error;
    {
        std::lock_guard lock(mutex_);
        const double now = ns::Clock::now();
        // Only a successful fetch starts the interval. Example: with a last success at 100 and an
        // interval of 60, a fetch at 130 is throttled and one at 160 reads the file.
        if (lastSuccessfulFetch_ && now - *lastSuccessfulFetch_ < settings_.minimumFetchInterval) {
            status = RemoteConfigFetchStatus::throttled;
            error = Error{"Fetch throttled: the minimum fetch interval has not passed"};
        } else if (std::error_code ignored; !std::filesystem::exists(filePath_, ignored)) {
            // No file is a source without values.
            fetched_ = Values{};
            // A missing file still counts as a successful fetch: it starts the throttle interval,
            // and activating it empties the active values.
            lastSuccessfulFetch_ = now;
        } else {
            // Read in binary so the bytes reach the parser unchanged.
            std::ifstream file(filePath_, std::ios::binary);
            std::ostringstream contents;
            contents << file.rdbuf();
            // A read or parse failure leaves the pending values and the last success time as they
            // were and reports failure.
            if (auto members = parseJsonObjectMembers(contents.str()); file && members) {
                fetched_ = std::move(*members);
                lastSuccessfulFetch_ = now;
            } else {
                status = RemoteConfigFetchStatus::failure;
                error = Error{"Remote settings in " + filePath_ + " are not one JSON object"};
            }
        }
        // Stored for every outcome, throttled included.
        lastFetchStatus_ = status;
    }
    // Runs later on the main queue, after the lock is released, with the status and error settled
    // above.
    if (completion) ns::MainQueue::shared().async([completion, status, error] { completion(status, error); });
}

void LocalRemoteConfig::activate(ActivateCompletion completion) {
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        // Without a pending fetch, activation changes nothing and reports false. Each fetch can be
        // activated once, and two fetches before one activate apply the later. Activating the same
        // values again reports no change.
        if (fetched_) {
            changed = *fetched_ != active_;
            active_ = std::move(*fetched_);
            fetched_.reset();
        }
    }
    if (completion) {
        // Activation never reports an error.
        ns::MainQueue::shared().async([completion, changed] { completion(changed, std::nullopt); });
    }
}

// Reads only the active set, so fetched values stay invisible until activate.
std::optional<std::string> LocalRemoteConfig::configValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = active_.find(key);
    if (it == active_.end()) return std::nullopt;
    return it->second;
}

RemoteConfigFetchStatus LocalRemoteConfig::lastFetchStatus() const {
    std::lock_guard lock(mutex_);
    return lastFetchStatus_;
}

}  // namespace sdk
