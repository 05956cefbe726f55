/*
 * Checks the shared canvas helpers. colorFromHex is tested through a table of inputs compared by
 * way of rgba, and rgba is also checked directly on known colours. Each shared Inter face must be
 * one cached font at 17 points, the same from every thread. Each face is also loaded by its own
 * file, so a bundle missing that file ends the program on the face's first use and not before.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Quillmoren/Canvas/Shared/ColorHelpers.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "platform/ns/Bundle.h"

namespace {

using quillmoren::RGBA;

// Surrounding whitespace, including non-breaking spaces and line separators, is trimmed, and the
// length is then counted with the '#'. Seven characters give an opaque colour, and nine take the
// last pair as alpha. Any other length gives opaque black. Hex is read up to the first non-digit:
// "#12345G" reads 0x12345, that is 01, 23, 45. "#GG0000", "#0XFFFF" and "# FFFFF" read nothing
// above 0, so they give black.
TEST(ColorFromHex, DecodesOnlyTheHashFormsOfSevenAndNineCharacters) {
    const struct {
        const char* hex;
        RGBA expected;
    } cases[] = {
        {"#ECECEC", {236 / 255.0, 236 / 255.0, 236 / 255.0, 1}},
        {"#000000", {0, 0, 0, 1}},
        {"#FFFFFF", {1, 1, 1, 1}},
        {"  #ffffff\n", {1, 1, 1, 1}},
        {"#aBcDeF", {0xAB / 255.0, 0xCD / 255.0, 0xEF / 255.0, 1}},
        {"\u00A0\t#102030\u2028", {0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1}},
        {"#FF000080", {1, 0, 0, 128 / 255.0}},
        {"#00000000", {0, 0, 0, 0}},
        // Wrong lengths, prefix counted, give opaque black.
        {"FFFFFF", {0, 0, 0, 1}},
        {"#FFF", {0, 0, 0, 1}},
        {"0XFFFFFF", {0, 0, 0, 1}},
        {"0xFFFFFFFF", {0, 0, 0, 1}},
        {"#FFFFFFFFFF", {0, 0, 0, 1}},
        {"#", {0, 0, 0, 1}},
        {"", {0, 0, 0, 1}},
        {" \n ", {0, 0, 0, 1}},
        // Seven or nine characters: the digits read up to the first non-digit.
        {"#GG0000", {0, 0, 0, 1}},
        {"#12345G", {0x01 / 255.0, 0x23 / 255.0, 0x45 / 255.0, 1}},
        {"#0XFFFF", {0, 0, 0, 1}},
        {"#12345\u00E9", {0x01 / 255.0, 0x23 / 255.0, 0x45 / 255.0, 1}},
        {"# FFFFF", {0, 0, 0, 1}},
    };
    for (const auto& [hex, expected] : cases) {
        // The input is printed in quotes so that whitespace cases show up in a failure.
        EXPECT_EQ(quillmoren::rgba(quillmoren::colorFromHex(hex)), expected) << '"' << hex << '"';
    }
}

TEST(Rgba, GivesTheComponentsInOrder) {
    EXPECT_EQ(quillmoren::rgba(ui::Color::clear()), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(quillmoren::rgba(ui::Color::black()), (RGBA{0, 0, 0, 1}));
    EXPECT_EQ(quillmoren::rgba(ui::Color::white()), (RGBA{1, 1, 1, 1}));
    EXPECT_EQ(quillmoren::rgba(ui::Color(0.1, 0.2, 0.3, 0.4)), (RGBA{0.1, 0.2, 0.3, 0.4}));
}

using SharedFont = const std::shared_ptr<const ui::Font>& (*)();
// Each name must be both the face's font name and the stem of its .otf file in the bundle's Fonts
// folder, since both tests rely on it.
const std::array<std::pair<const char*, SharedFont>, 5> sharedFonts = {{
    {"Inter-Regular", quillmoren::interRegular},
    {"Inter-Medium", quillmoren::interMedium},
    {"Inter-SemiBold", quillmoren::interSemiBold},
    {"Inter-Bold", quillmoren::interBold},
    {"Inter-ExtraBold", quillmoren::interExtraBold},
}};

TEST(SharedFonts, EachIsOneFontAt17PointsOnEveryUseAndThread) {
    for (const auto& [name, shared] : sharedFonts) {
        SCOPED_TRACE(name);
        std::vector<const ui::Font*> seen(8);
        std::vector<std::thread> threads;
        // Eight threads call the accessor at once, each writing only its own slot, so every
        // first-use race ends on the one pointer checked below.
        for (auto& slot : seen) threads.emplace_back([&slot, &shared] { slot = shared().get(); });
        for (auto& thread : threads) thread.join();
        const ui::Font* font = shared().get();
        ASSERT_NE(font, nullptr);
        for (const ui::Font* other : seen) EXPECT_EQ(other, font);
        EXPECT_EQ(font->fontName(), name);
        EXPECT_EQ(font->pointSize(), 17.0);
        // A resized copy keeps the face's name, and the shared font stays the same object at 17
        // points.
        EXPECT_EQ(shared()->withSize(12)->fontName(), name);
        EXPECT_EQ(shared().get(), font);
    }
}

// Each face is looked up by its own name: a bundle holding the other four
// stops the program at the first use of the missing one.
TEST(SharedFontsDeathTest, AFaceMissingFromTheBundleStopsTheProgramAtItsFirstUse) {
    // With the "threadsafe" style, the child re-runs the test binary rather than forking a process
    // that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString fonts = QString::fromStdString(ns::Bundle::main().resourcePath()) + "/Fonts/";
    for (const auto& [missing, shared] : sharedFonts) {
        SCOPED_TRACE(missing);
        // Each face gets its own temporary folder holding only the other four .otf files.
        QTemporaryDir resources;
        ASSERT_TRUE(resources.isValid());
        ASSERT_TRUE(QDir(resources.path()).mkpath("Fonts"));
        for (const auto& [name, unused] : sharedFonts) {
            if (std::string(name) == missing) continue;
            ASSERT_TRUE(QFile::copy(fonts + name + ".otf", resources.filePath(QString("Fonts/") + name + ".otf")));
        }
        // The expected output needs the marker line directly followed by "Fatal error". That
        // proves the four present faces loaded and that the stop came at the missing face's first
        // use.
        EXPECT_DEATH(
            {
                ns::Bundle::main().setResourcePathForTesting(resources.path().toStdString());
                for (const auto& [name, other] : sharedFonts) {
                    if (std::string(name) != missing) other();
                }
                std::fputs("the other faces loaded\n", stderr);
                shared();
            },
            "the other faces loaded\nFatal error\n");
    }
}

}  // namespace
