#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace ns {

// Swift's textual form of a double: the shortest text that reads back to the
// same value, always with a fraction or an exponent ("2.0", "0.5", "1e-05",
// "1e+16", "inf", "nan").
std::string describe(double value);

// The program's console. Every line the program prints goes through here: to
// standard output by default, to a replacement sink in tests.
class Console {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Writes one line (without its line end) to the sink.
    static void writeLine(const std::string& line);
    // Replaces the sink; an empty function restores standard output.
    static void setSink(Sink sink);
};

namespace detail {
inline void appendItem(std::string& out, const std::string& s) { out += s; }
inline void appendItem(std::string& out, std::string_view s) { out += s; }
inline void appendItem(std::string& out, const char* s) { out += s; }
inline void appendItem(std::string& out, bool b) { out += b ? "true" : "false"; }
inline void appendItem(std::string& out, double d) { out += describe(d); }
inline void appendItem(std::string& out, float f) { out += describe(static_cast<double>(f)); }
template <typename T>
    requires std::is_integral_v<T>
inline void appendItem(std::string& out, T value) {
    out += std::to_string(value);
}
template <typename T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<T, std::string_view>)
inline void appendItem(std::string& out, const T& value) {
    std::ostringstream stream;
    stream << value;
    out += stream.str();
}
}  // namespace detail

// Swift's print(_:): the items joined by one blank, as one console line.
template <typename... Items>
void print(const Items&... items) {
    std::string line;
    bool first = true;
    ((first ? void() : void(line += ' '), first = false, detail::appendItem(line, items)), ...);
    Console::writeLine(line);
}

}  // namespace ns
