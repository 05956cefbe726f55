#include "Quillmoren/Canvas/Shared/ColorHelpers.h"

#include <cstdint>
#include <limits>

namespace quillmoren {
namespace {

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence at `s[i]` and its length in bytes; a
// malformed sequence reads as one byte that is not white space.
std::pair<char32_t, std::size_t> codePointAt(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) return {0xFFFD, 1};
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if (!isContinuationByte(next)) return {0xFFFD, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

// White space and line ends as Unicode defines them: tab to carriage
// return, next line, and the space, line and paragraph separators.
bool isWhiteSpaceOrLineEnd(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty()) {
        const auto [code, length] = codePointAt(s, 0);
        if (!isWhiteSpaceOrLineEnd(code)) break;
        s.remove_prefix(length);
    }
    while (!s.empty()) {
        std::size_t start = s.size() - 1;
        while (start > 0 && isContinuationByte(static_cast<unsigned char>(s[start]))) --start;
        const auto [code, length] = codePointAt(s, start);
        if (start + length != s.size() || !isWhiteSpaceOrLineEnd(code)) break;
        s.remove_suffix(length);
    }
    return s;
}

std::size_t characterCount(std::string_view s) {
    std::size_t count = 0;
    for (const char c : s) count += isContinuationByte(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One unsigned 64-bit hex number from the start of `s`, stopping at the
// first character that is not a hex digit; 0 when there is none. Too many
// digits saturate rather than wrap.
std::uint64_t readHex(std::string_view s) {
    std::uint64_t value = 0;
    for (const char c : s) {
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
            value = std::numeric_limits<std::uint64_t>::max();
        } else {
            value = (value << 4) | static_cast<std::uint64_t>(digit);
        }
    }
    return value;
}

double component(std::uint64_t value, int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; }

}  // namespace

RGBA rgba(const ui::Color& color) {
    RGBA components;
    // The success flag does not matter: components of a colour without an
    // RGB form stay 0.
    (void)color.getRed(components.red, components.green, components.blue, components.alpha);
    return components;
}

ui::Color colorFromHex(std::string_view hex) {
    // Letters only matter as hex digits, which read in either case, so the
    // upper-casing needs no copy; the length counts characters, not bytes.
    const std::string_view text = trimmed(hex);
    std::string_view digits = text;
    if (digits.starts_with('#')) {
        digits.remove_prefix(1);
    } else if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    const std::uint64_t value = readHex(digits);
    switch (characterCount(text)) {
        case 9:
            return {component(value, 24), component(value, 16), component(value, 8), component(value, 0)};
        case 7:
            return {component(value, 16), component(value, 8), component(value, 0), 1.0};
        default:
            return {0.0, 0.0, 0.0, 1.0};
    }
}

}  // namespace quillmoren
