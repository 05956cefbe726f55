/*
 * Formats doubles as Swift prints them and sends console lines to a replaceable sink. One mutex
 * guards the sink both while it is replaced and while a line is written. Lines from different
 * threads therefore never interleave, and a sink is never swapped partway through a write.
 */
#include "platform/ns/Console.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace ns {
namespace {
std::mutex sinkMutex;
Console::Sink sink;
}  // namespace

std::string describe(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    const double magnitude = std::fabs(value);
    char buffer[64];
    // Magnitudes from 1e-4 up to just below 1e16 get fixed notation, and all others get exponent
    // form.
    if (magnitude >= 1e16 || magnitude < 1e-4) {
        // Exponent form, as Swift writes it: "1e-05", "1.5e+20".
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        return std::string(buffer, result.ptr);
    }
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    // The fixed form of a whole number has no point: 2 gives "2", so ".0" is added to make "2.0".
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

void Console::writeLine(const std::string& line) {
    std::lock_guard lock(sinkMutex);
    if (sink) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Console::setSink(Sink newSink) {
    std::lock_guard lock(sinkMutex);
    sink = std::move(newSink);
}

}  // namespace ns
