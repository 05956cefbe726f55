/*
 * Checks strings against the URI-reference grammar of RFC 3986 by peeling off the fragment, the
 * query, the scheme and the authority in turn and testing each piece with small character-class
 * predicates. fromString admits only text that passes this check. fileURL builds a file URL by
 * percent-encoding every byte outside the path set. lastPathComponent strips the same components
 * again to reach the path and decodes the escapes of its last segment. A URL keeps only its text,
 * so each query parses it again.
 */
#include "platform/ns/URL.h"

#include <algorithm>
#include <cstddef>

namespace ns {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Every character of `text` is allowed by `allowed` or starts a "%XX" escape.
template <typename Allowed>
bool allEncoded(std::string_view text, Allowed allowed) {
    // A '%' needs two hex digits after it: for "a%2Fb", i=1 checks '2' and 'F', jumps to 3, and
    // the loop goes on at 4; "%2" fails because i+2=2 is not below the size of 2.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

// A path character is RFC 3986's pchar plus '/'. A query or fragment character also allows '?',
// and '/' is already in the path set.
bool isPathChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/'; }
bool isQueryChar(char c) { return isPathChar(c) || c == '?'; }

// A scheme is a letter followed by letters, digits, '+', '-' or '.'; an empty prefix is rejected.
bool isScheme(std::string_view s) {
    return !s.empty() && isAlpha(s[0]) && std::all_of(s.begin() + 1, s.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

bool isIPv4(std::string_view s) {
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = s.find('.', start);
        const std::string_view part = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), isDigit)) return false;
        if (part.size() > 1 && part[0] == '0') return false;
        // stoi cannot overflow here, since the part has at most three digits.
        if (std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

bool isIPv6(std::string_view s) {
    const std::size_t gap = s.find("::");
    // Only one "::" may appear. For ":::" the first is found at 0 and another at 1, so it is
    // rejected.
    if (gap != std::string_view::npos && s.find("::", gap + 1) != std::string_view::npos) return false;
    // Splits one side of the "::" into groups; a dotted IPv4 may end the address.
    auto countGroups = [](std::string_view side, bool mayEndInIPv4, int& groups) {
        groups = 0;
        if (side.empty()) return true;
        std::size_t start = 0;
        while (true) {
            const std::size_t colon = side.find(':', start);
            const std::string_view group = side.substr(start, colon == side.npos ? side.npos : colon - start);
            if (colon == side.npos && mayEndInIPv4 && group.find('.') != group.npos) {
                if (!isIPv4(group)) return false;
                groups += 2;
                return true;
            }
            if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), isHexDigit)) {
                return false;
            }
            ++groups;
            if (colon == side.npos) return true;
            start = colon + 1;
        }
    };
    int head = 0;
    int tail = 0;
    // Without "::" there must be exactly eight groups. With it, the two sides may total at most
    // seven, because "::" stands for at least one group: "1::2" gives 1+1 and "::" gives 0+0.
    if (gap == std::string_view::npos) return countGroups(s, true, head) && head == 8;
    // Only the side after "::" may end in IPv4, since the head is always followed by more groups.
    if (!countGroups(s.substr(0, gap), false, head) || !countGroups(s.substr(gap + 2), true, tail)) return false;
    return head + tail <= 7;
}

bool isIPLiteral(std::string_view s) {
    // IPvFuture form: 'v', one or more hex digits, '.', then at least one unreserved, sub-delim or
    // ':' character. dot < 2 rejects "v.x", which has no version digit.
    if (!s.empty() && (s[0] == 'v' || s[0] == 'V')) {
        const std::size_t dot = s.find('.');
        if (dot == std::string_view::npos || dot < 2) return false;
        const std::string_view version = s.substr(1, dot - 1);
        const std::string_view rest = s.substr(dot + 1);
        return std::all_of(version.begin(), version.end(), isHexDigit) && !rest.empty() &&
               std::all_of(rest.begin(), rest.end(),
                           [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; });
    }
    return isIPv6(s);
}

bool isAuthority(std::string_view authority) {
    std::string_view hostPort = authority;
    // Userinfo is everything before the first '@'; it may hold ':' and escapes but no '@'.
    if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        if (!allEncoded(userinfo, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; })) {
            return false;
        }
        hostPort = authority.substr(at + 1);
    }
    std::string_view port;
    if (!hostPort.empty() && hostPort[0] == '[') {
        const std::size_t close = hostPort.find(']');
        // A bracketed host must close and hold an IP literal; after ']' only nothing or ":port"
        // may follow.
        if (close == std::string_view::npos || !isIPLiteral(hostPort.substr(1, close - 1))) return false;
        const std::string_view after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return false;
            port = after.substr(1);
        }
    } else {
        std::string_view host = hostPort;
        // The first ':' splits host from port, so a second ':' lands in the port and fails the
        // digit test.
        if (const std::size_t colon = hostPort.find(':'); colon != std::string_view::npos) {
            host = hostPort.substr(0, colon);
            port = hostPort.substr(colon + 1);
        }
        if (!allEncoded(host, [](char c) { return isUnreserved(c) || isSubDelim(c); })) return false;
    }
    // The port may be empty ("host:" is valid), and a registered name may be empty too.
    return std::all_of(port.begin(), port.end(), isDigit);
}

}  // namespace

bool isURIReference(std::string_view s) {
    // Split as the reference regular expression of RFC 3986 does, then check
    // each component against its grammar rule.
    std::string_view rest = s;
    std::string_view fragment;
    bool hasFragment = false;
    // The fragment starts at the first '#', so a '?' after it stays in the fragment; the query is
    // then taken from what comes before.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
        hasFragment = true;
    }
    std::string_view query;
    if (const std::size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    if (hasFragment && !allEncoded(fragment, isQueryChar)) return false;
    if (!allEncoded(query, isQueryChar)) return false;

    const std::size_t colon = rest.find(':');
    const std::size_t slash = rest.find('/');
    // A ':' before any '/' marks a scheme. So "a/b:c" is a relative path with ':' in a later
    // segment, while "1a:b" fails because its first segment would have to be a scheme.
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
        // Text before the first ":" of the first segment must be a scheme; a
        // relative reference may not carry a ":" in its first segment.
        if (!isScheme(rest.substr(0, colon))) return false;
        rest = rest.substr(colon + 1);
    }
    // "//" opens an authority that runs to the next '/'. For "//host/p" the authority is "host"
    // and the path left to check is "/p".
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        const std::size_t pathStart = rest.find('/');
        const std::string_view authority = rest.substr(0, pathStart);
        if (!isAuthority(authority)) return false;
        rest = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    }
    return allEncoded(rest, isPathChar);
}

// ---- File URLs and path components ----

URL URL::fileURL(std::string_view absolutePath) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text = "file://";
    if (absolutePath.empty() || absolutePath[0] != '/') text += '/';
    for (const char c : absolutePath) {
        if (isPathChar(c)) {
            text += c;
        } else {
            // Going through unsigned char keeps high bytes positive for the table: 0xC3 becomes
            // "%C3", and a space becomes "%20".
            const auto byte = static_cast<unsigned char>(c);
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 0xF];
        }
    }
    return URL(std::move(text));
}

std::string URL::lastPathComponent() const {
    // The path: after the scheme and the authority, before the query and the fragment.
    std::string_view path = string_;
    path = path.substr(0, path.find_first_of("?#"));
    const std::size_t colon = path.find(':');
    // When the text has no '/', find returns npos and the colon still counts as ending a scheme,
    // so "mailto:x" leaves the path "x".
    if (colon != std::string_view::npos && colon < path.find('/')) path = path.substr(colon + 1);
    if (path.substr(0, 2) == "//") {
        const std::size_t pathStart = path.find('/', 2);
        path = pathStart == std::string_view::npos ? std::string_view() : path.substr(pathStart);
    }
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // When there is no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the
    // segment. Here "/a/b%20c" yields "b%20c", which decodes to "b c".
    const std::string_view segment = path.substr(path.rfind('/') + 1);

    // Or-ing with 0x20 turns an upper-case hex letter into lower case before it is mapped to
    // 10–15.
    const auto hexValue = [](char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string decoded;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        if (segment[i] == '%' && i + 2 < segment.size()) {
            decoded += static_cast<char>(hexValue(segment[i + 1]) * 16 + hexValue(segment[i + 2]));
            i += 2;
        } else {
            decoded += segment[i];
        }
    }
    return decoded;
}

// ---- end of file URLs and path components ----

std::optional<URL> URL::fromString(std::string_view string) {
    // The empty string is rejected outright, even though the grammar would accept it as a relative
    // reference.
    if (string.empty() || !isURIReference(string)) return std::nullopt;
    return URL(std::string(string));
}

}  // namespace ns
