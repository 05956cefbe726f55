/*
 * Tests ns::Bundle::main(), one shared bundle whose resource folder and receipt path can be
 * redirected from test code. The first test finds the bundled fonts, hides them by pointing at a
 * missing folder, then restores the default folder. The receipt test builds a file URL from a set
 * path, and its TearDown clears that path. Because the bundle is shared, each test must undo what
 * it sets, or later tests would see the change.
 */
#include <gtest/gtest.h>

#include "platform/ns/Bundle.h"

namespace {

TEST(Bundle, FindsTheBundledFontsAndNothingElse) {
    auto& bundle = ns::Bundle::main();
    // A path is returned only when the named resource of that type exists in the given folder.
    EXPECT_TRUE(bundle.pathForResource("Inter-Regular", "otf", "Fonts").has_value());
    EXPECT_FALSE(bundle.pathForResource("Inter-Nonexistent", "otf", "Fonts").has_value());
    bundle.setResourcePathForTesting("/nonexistent-folder");
    EXPECT_FALSE(bundle.pathForResource("Inter-Regular", "otf", "Fonts").has_value());
    // Passing an empty value restores the default resource folder, so the font is found again.
    bundle.setResourcePathForTesting({});
    EXPECT_TRUE(bundle.pathForResource("Inter-Regular", "otf", "Fonts").has_value());
}

}  // namespace

namespace {

class BundleReceiptTest : public ::testing::Test {
protected:
    // Clearing the path after every test lets each test start with no receipt, which the first
    // expectation below depends on.
    void TearDown() override { ns::Bundle::main().setAppStoreReceiptPath(std::nullopt); }
};

TEST_F(BundleReceiptTest, HasAReceiptURLOnlyOnceAPathIsSet) {
    auto& bundle = ns::Bundle::main();
    EXPECT_FALSE(bundle.appStoreReceiptURL().has_value()) << "a build installed outside a store has no receipt";

    // Only the URL is made: the file need not exist.
    bundle.setAppStoreReceiptPath("/nonexistent/StoreKit/sandboxReceipt");
    const auto url = bundle.appStoreReceiptURL();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->absoluteString(), "file:///nonexistent/StoreKit/sandboxReceipt");
    EXPECT_EQ(url->lastPathComponent(), "sandboxReceipt");

    // A relative path is taken from the current folder; odd characters are escaped and come back.
    bundle.setAppStoreReceiptPath("Store Kit/receipt%1");
    const auto relative = bundle.appStoreReceiptURL();
    ASSERT_TRUE(relative.has_value());
    EXPECT_TRUE(ns::URL::fromString(relative->absoluteString()).has_value());
    // The space is escaped as %20 and the literal percent as %25. lastPathComponent decodes them,
    // giving back "receipt%1".
    EXPECT_TRUE(relative->absoluteString().ends_with("/Store%20Kit/receipt%251")) << relative->absoluteString();
    EXPECT_EQ(relative->lastPathComponent(), "receipt%1");

    // An empty path gives no URL, the same as no path at all.
    bundle.setAppStoreReceiptPath("");
    EXPECT_FALSE(bundle.appStoreReceiptURL().has_value());
}

}  // namespace
