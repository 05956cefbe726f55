#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ns {

// A URL reference: a string that is a valid URI reference by RFC 3986, either
// absolute ("https://example.com/a?b#c") or relative ("0", "../a", "//host/p").
// The text is kept exactly as given; nothing is normalised or percent-encoded.
class URL {
public:
    // The URL the string forms, or nothing when it forms none: the empty
    // string, spaces and other characters outside the URI grammar, a bad
    // percent escape, a malformed scheme, authority or port.
    static std::optional<URL> fromString(std::string_view string);

    // The URL's text, as given (a relative reference has no base to resolve against).
    const std::string& absoluteString() const { return string_; }

    // ---- File URLs and path components ----
    // The "file://" URL of an absolute file-system path, each byte that may
    // not stand in a URL path percent-encoded.
    static URL fileURL(std::string_view absolutePath);
    // The last non-empty segment of the URL's path, its percent escapes
    // decoded; empty when the path has none ("https://example.com/").
    std::string lastPathComponent() const;
    // ---- end of file URLs and path components ----

    friend bool operator==(const URL&, const URL&) = default;

private:
    explicit URL(std::string string) : string_(std::move(string)) {}
    std::string string_;
};

// Whether `string` matches RFC 3986's URI-reference rule.
bool isURIReference(std::string_view string);

}  // namespace ns
