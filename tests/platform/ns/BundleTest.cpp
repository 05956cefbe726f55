#include <gtest/gtest.h>

#include "platform/ns/Bundle.h"

namespace {

TEST(Bundle, FindsTheBundledFontsAndNothingElse) {
    auto& bundle = ns::Bundle::main();
    EXPECT_TRUE(bundle.pathForResource("Inter-Regular", "otf", "Fonts").has_value());
    EXPECT_FALSE(bundle.pathForResource("Inter-Nonexistent", "otf", "Fonts").has_value());
    bundle.setResourcePathForTesting("/nonexistent-folder");
    EXPECT_FALSE(bundle.pathForResource("Inter-Regular", "otf", "Fonts").has_value());
    bundle.setResourcePathForTesting({});
    EXPECT_TRUE(bundle.pathForResource("Inter-Regular", "otf", "Fonts").has_value());
}

}  // namespace
