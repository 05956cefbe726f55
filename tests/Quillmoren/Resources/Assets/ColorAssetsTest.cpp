// The named colours every screen shares, read from the built bundle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/testing/Harness.h"
#include "platform/ui/AssetCatalog.h"

namespace {

using ColorAssetsTest = qmtest::HarnessTest;

// Relative luminance and contrast ratio as used for legible text.
double luminance(const ui::Color& color) {
    double c[4];
    color.getRed(c[0], c[1], c[2], c[3]);
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

double contrast(const ui::Color& a, const ui::Color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ui::Color named(const std::string& name) {
    const auto color = ui::AssetCatalog::color(name);
    EXPECT_TRUE(color) << name;
    return color.value_or(ui::Color::clear());
}

TEST_F(ColorAssetsTest, TheSharedColoursAreThereAndServeTheirPurpose) {
    const ui::Color accent = named("app_acColor"), accentDark = named("app_acDarkColor");
    const ui::Color background = named("app_bgColor"), bars = named("app_fgColor"), gray = named("app_grayColor");
    const ui::Color stroke = named("app_phColor");
    for (const auto& opaque : {accent, accentDark, background, bars, gray, stroke}) EXPECT_EQ(opaque.alpha(), 1);

    EXPECT_LT(luminance(accentDark), luminance(accent) * 0.7);  // a darker shade of the accent
    EXPECT_LT(luminance(background), 0.05);                      // dark
    EXPECT_GE(contrast(bars, ui::Color::white()), 7.0);          // white text reads on the bars, and they on white
    EXPECT_GE(contrast(gray, bars), 4.5);                        // grey shows on the bars
    EXPECT_GT(luminance(stroke), 0.5);                           // a light stroke band over photos

    // The shade runs from clear to opaque black.
    EXPECT_EQ(named("app_gtColor1"), ui::Color(0, 0, 0, 0));
    EXPECT_EQ(named("app_gtColor2"), ui::Color(0, 0, 0, 1));

    EXPECT_EQ(ui::AssetCatalog::color("app_noSuchColor"), std::nullopt);
    EXPECT_TRUE(harness.lines().empty());
}

}  // namespace
