/*
 * Tests ns::URL::fromString against the URI-reference grammar: absolute and relative references
 * are accepted, any text outside the grammar gives no value, and absoluteString returns the text
 * unchanged. A second test checks that lastPathComponent takes the last path segment, ignoring the
 * query, the fragment and a trailing slash, and decodes percent escapes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ns/URL.h"

namespace {

TEST(URLTest, FormsAURLExactlyForURIReferences) {
    struct Case {
        std::string text;
        bool formsURL;
    };
    // Text is rejected for any of these: the empty string, a space anywhere, a scheme that is
    // empty or starts with a digit, a bad escape (%zz is not hex, ab%4 is cut short), a port that
    // is not a number, a bracketed address that is unclosed or too long, an IPv4 part above 255,
    // characters such as " < > { } and backslash, a second '#', or raw non-ASCII bytes.
    const Case cases[] = {
        {"https://example.com/banner.png", true},
        {"http://user:pw@host:8080/a/b?c=d&e#frag", true},
        {"0", true},  // a relative reference: a path of one segment
        {"../a/b?c#d", true},
        {"//cdn.example.com/x", true},
        {"?query", true},
        {"#fragment", true},
        {"mailto:someone@example.com", true},
        {"urn:isbn:0451450523", true},
        {"a%20b", true},
        {"file:///tmp/x", true},
        {"http://[::1]:80/", true},
        {"http://[2001:db8::7]/", true},
        {"http://[::ffff:192.0.2.1]/", true},
        {"http://[v1.fe]/", true},
        {"", false},
        {"a b", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"1http://x", false},  // a scheme starts with a letter
        {":no-scheme", false},
        {"%zz", false},
        {"ab%4", false},
        {"http://host:port/", false},
        {"http://[::1/", false},
        {"http://[1:2:3:4:5:6:7:8:9]/", false},
        {"http://[::ffff:1.2.3.256]/", false},
        {"http://a/b\"c", false},
        {"a<b>", false},
        {"a{b}", false},
        {"back\\slash", false},
        {"x#a#b", false},
        {"caf\xc3\xa9", false},  // non-ASCII must be percent-encoded
    };
    for (const Case& c : cases) {
        auto url = ns::URL::fromString(c.text);
        EXPECT_EQ(url.has_value(), c.formsURL) << '"' << c.text << '"';
        if (url) {
            // Accepted text comes back exactly as given, with no normalising.
            EXPECT_EQ(url->absoluteString(), c.text);
        }
    }
}

}  // namespace

namespace {

TEST(URLTest, LastPathComponentIsTheLastSegmentOfThePathDecoded) {
    // The host is never part of the path, so a URL with no path, or with just "/", gives "". The
    // escape %52 decodes to the letter R.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///var/mobile/StoreKit/sandboxReceipt", "sandboxReceipt"},
        {"file:///var/mobile/StoreKit/receipt", "receipt"},
        {"https://example.com/a/sandboxReceipt/", "sandboxReceipt"},  // a trailing slash ends no segment
        {"https://example.com/a/b?c=sandboxReceipt#sandboxReceipt", "b"},
        {"https://example.com", ""},  // the host is not a path
        {"https://example.com/", ""},
        {"file:///a/sandbox%52eceipt", "sandboxReceipt"},
        {"0", "0"},
    };
    for (const auto& [text, component] : cases) {
        SCOPED_TRACE(text);
        const auto url = ns::URL::fromString(text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->lastPathComponent(), component);
    }
}

}  // namespace
