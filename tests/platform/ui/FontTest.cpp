/*
 * Tests looking up bundled font faces by name. Each face must load with its own name, family,
 * style and size, turn into a Qt font of whole pixel size that Qt really matches, and draw a
 * visibly different weight. The lookup goes only through the main bundle's resources, so a face
 * that is absent from them, a path, an empty name, an empty resource folder or a file that is not
 * a font all give null. TearDown resets the resource path, so a temporary folder set by one test
 * never reaches the next.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <string>

#include "platform/ns/Bundle.h"
#include "platform/ui/Font.h"
#include "platform/ui/qt/QtFont.h"

namespace {

class FontTest : public ::testing::Test {
protected:
    void TearDown() override { ns::Bundle::main().setResourcePathForTesting({}); }
};

TEST_F(FontTest, LoadsEachBundledFaceAsItselfAtTheSizeAsked) {
    // Each face name paired with the style name it must report.
    const std::pair<const char*, const char*> faces[] = {
        {"Inter-Regular", "Regular"}, {"Inter-Medium", "Medium"},         {"Inter-SemiBold", "Semi Bold"},
        {"Inter-Bold", "Bold"},       {"Inter-ExtraBold", "Extra Bold"},
    };
    for (const auto& [name, style] : faces) {
        SCOPED_TRACE(name);
        const auto font = ui::Font::named(name, 17.0);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->fontName(), name);
        EXPECT_EQ(font->familyName(), "Inter");
        EXPECT_EQ(font->styleName(), style);
        EXPECT_EQ(font->pointSize(), 17.0);
        // 17 points becomes 17 pixels in the Qt font.
        EXPECT_EQ(ui::qt::font(*font).pixelSize(), 17);
        // QFontInfo describes the font Qt actually matched, so this confirms the face that gets
        // drawn, not just the one asked for.
        const QFontInfo drawn(ui::qt::font(*font));
        EXPECT_EQ(drawn.family(), "Inter");
        EXPECT_EQ(drawn.styleName(), style);
    }
}

TEST_F(FontTest, WithSizeMakesANewFontOfTheSameFace) {
    const auto regular = ui::Font::named("Inter-SemiBold", 17.0);
    ASSERT_NE(regular, nullptr);
    const auto small = regular->withSize(12.0);
    // withSize returns a new object, and the source keeps its 17 points.
    EXPECT_NE(small, regular);
    EXPECT_EQ(small->fontName(), "Inter-SemiBold");
    EXPECT_EQ(small->styleName(), "Semi Bold");
    EXPECT_EQ(small->pointSize(), 12.0);
    EXPECT_EQ(ui::qt::font(*small).pixelSize(), 12);
    EXPECT_EQ(regular->pointSize(), 17.0);
    // Qt fonts keep whole pixels; a size below one pixel still draws.
    EXPECT_EQ(ui::qt::font(*regular->withSize(12.6)).pixelSize(), 13);
    // The font keeps 12.6 points exactly; only its Qt font rounds to whole pixels.
    EXPECT_EQ(regular->withSize(12.6)->pointSize(), 12.6);
    // Zero points still gives a one-pixel Qt font.
    EXPECT_EQ(ui::qt::font(*regular->withSize(0.0)).pixelSize(), 1);
}

// Heavier faces put more ink on the page: the faces really are different,
// not one face substituted for all.
TEST_F(FontTest, EachFaceDrawsItsOwnWeight) {
    const auto ink = [](const std::shared_ptr<const ui::Font>& font) {
        // A greyscale image filled white, so ink is the sum of 255 minus each pixel value: darker
        // pixels and more of them both add.
        QImage image(400, 40, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.setFont(ui::qt::font(*font));
        painter.drawText(QPointF(4, 30), "Quillmoren paints portraits");
        painter.end();
        long total = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) total += 255 - row[x];
        }
        return total;
    };
    const long regular = ink(ui::Font::named("Inter-Regular", 20.0));
    const long bold = ink(ui::Font::named("Inter-Bold", 20.0));
    const long extraBold = ink(ui::Font::named("Inter-ExtraBold", 20.0));
    EXPECT_GT(regular, 0);
    // Bold must carry more than 11/10 of regular's ink, computed in integers.
    EXPECT_GT(bold, regular * 11 / 10);
    EXPECT_GT(extraBold, bold);
}

// Inter is installed on the system too, so Qt would happily draw it: only the
// bundle's own files count.
TEST_F(FontTest, IsAbsentWhenTheBundleLacksTheFace) {
    EXPECT_EQ(ui::Font::named("Inter-Light", 17.0), nullptr) << "installed on the system, not in the bundle";
    EXPECT_EQ(ui::Font::named("Inter-Nonexistent", 17.0), nullptr);
    EXPECT_EQ(ui::Font::named("", 17.0), nullptr);
    EXPECT_EQ(ui::Font::named("../Fonts/Inter-Regular", 17.0), nullptr) << "a path is not a face name";

    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    // The bundle now points at an empty folder, so even a face found earlier is absent.
    ns::Bundle::main().setResourcePathForTesting(resources.path().toStdString());
    EXPECT_EQ(ui::Font::named("Inter-Regular", 17.0), nullptr);

    // A file of the right name that is not a font.
    ASSERT_TRUE(QDir(resources.path()).mkpath("Fonts"));
    // A file placed where the face's file name would be; it exists but cannot load as a font.
    QFile notAFont(resources.filePath("Fonts/Inter-Regular.otf"));
    ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("this is not a font\n");
    notAFont.close();
    EXPECT_EQ(ui::Font::named("Inter-Regular", 17.0), nullptr);
}

}  // namespace
