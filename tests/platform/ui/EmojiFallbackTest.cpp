#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <cstdlib>

#include "platform/ui/Font.h"
#include "platform/ui/qt/QtFont.h"

namespace {

const QString thumbsUp = QString::fromUtf8("\xF0\x9F\x91\x8D");

// Pixels whose channels differ clearly: colour, not grey-scale text.
int colouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - c.blue()) > 40 || std::abs(c.red() - c.green()) > 40) ++count;
        }
    }
    return count;
}

QImage drawn(const QFont& font, const QString& text) {
    QImage image(160, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(4, 28), text);
    return image;
}

TEST(EmojiFallbackTest, AnEmojiTheFaceLacksIsMeasuredAndDrawnWithTheColourEmojiFont) {
    const auto inter = ui::Font::named("Inter-Regular", 17.0);
    ASSERT_NE(inter, nullptr);
    const QFont font = ui::qt::font(*inter);

    QTextLayout layout("Thanks " + thumbsUp, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
    families.sort();
    EXPECT_EQ(families, (QStringList{"Inter", "Noto Color Emoji"}));

    // About one em wide, like the letters around it.
    const double width = QFontMetricsF(font).horizontalAdvance(thumbsUp);
    EXPECT_GT(width, 17.0 * 0.8);
    EXPECT_LT(width, 17.0 * 1.6);

    const QImage withEmoji = drawn(font, "Thanks " + thumbsUp);
    withEmoji.save("emoji-fallback.png");  // in the build folder, to look at
    EXPECT_GT(colouredPixels(withEmoji), 40);
    EXPECT_EQ(colouredPixels(drawn(font, "Thanks")), 0);
}

TEST(EmojiFallbackTest, TheEmojiFontIsNoFaceOfTheBundle) {
    EXPECT_EQ(ui::Font::named("Noto Color Emoji", 17.0), nullptr);
    EXPECT_EQ(ui::Font::named("NotoColorEmoji", 17.0), nullptr);
}

}  // namespace
