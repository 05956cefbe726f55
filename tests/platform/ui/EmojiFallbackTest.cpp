/*
 * Checks that text with an emoji the bundled face lacks is laid out with a separate colour emoji
 * font, takes roughly one em of width, and draws in colour. colouredPixels counts opaque pixels
 * whose channels clearly differ, so grey antialiased text scores zero while the emoji scores many.
 * The label helper sizes each label to its intrinsic content size and lays it out before it is
 * measured or drawn.
 */
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/qt/QtFont.h"

namespace {

const std::string thumbsUp = "\xF0\x9F\x91\x8D";

// Pixels whose channels differ clearly: colour, not grey-scale text.
int colouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Alpha over 128 skips faint edge pixels; a gap over 40 between red and blue, or
            // between red and green, marks colour, which text with equal channels never has.
            if (c.alpha() > 128 && (std::abs(c.red() - c.blue()) > 40 || std::abs(c.red() - c.green()) > 40)) ++count;
        }
    }
    return count;
}

class EmojiFallbackTest : public qmtest::HarnessTest {
protected:
    std::shared_ptr<ui::Label> label(const std::string& text) {
        auto label = std::make_shared<ui::Label>();
        label->setFont(ui::Font::named("Inter-Regular", 17.0));
        label->setText(text);
        // The frame matches the intrinsic size, so the snapshot holds just the text.
        label->setFrame({{0, 0}, label->intrinsicContentSize()});
        label->layoutIfNeeded();
        return label;
    }
};

TEST_F(EmojiFallbackTest, AnEmojiTheFaceLacksIsLaidOutWithTheColourEmojiFont) {
    const auto inter = ui::Font::named("Inter-Regular", 17.0);
    ASSERT_NE(inter, nullptr);
    QTextLayout layout(QString::fromStdString("Thanks " + thumbsUp), ui::qt::font(*inter));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
    // Sorted so the check is on the set of fonts used, not on the order of the glyph runs.
    families.sort();
    EXPECT_EQ(families, (QStringList{"Inter", "Noto Color Emoji"}));
}

TEST_F(EmojiFallbackTest, ALabelMeasuresAndDrawsTheEmojiInColour) {
    const auto plain = label("Thanks ");
    const auto withEmoji = label("Thanks " + thumbsUp);
    // About one em wide, like the letters around it.
    const double emojiWidth = withEmoji->intrinsicContentSize().width - plain->intrinsicContentSize().width;
    EXPECT_GT(emojiWidth, 17.0 * 0.8);
    EXPECT_LT(emojiWidth, 17.0 * 1.6);

    const QImage drawn = qmtest::snapshot(*withEmoji, 2.0);
    qmtest::writeSnapshot(drawn, "emoji-fallback");
    EXPECT_GT(colouredPixels(drawn), 100);
    // The same text without the emoji must draw no coloured pixel at all.
    EXPECT_EQ(colouredPixels(qmtest::snapshot(*plain, 2.0)), 0);
}

TEST_F(EmojiFallbackTest, TheEmojiFontIsNoFaceOfTheBundle) {
    // Neither spelling finds the emoji font through the bundle lookup.
    EXPECT_EQ(ui::Font::named("Noto Color Emoji", 17.0), nullptr);
    EXPECT_EQ(ui::Font::named("NotoColorEmoji", 17.0), nullptr);
}

}  // namespace
