/*
 * Tests colour and image lookup in an Assets folder under a temporary resource directory. The
 * fixture writes each file, points the main bundle's resource path at the directory and reloads
 * the catalog, so every lookup sees the files written so far. TearDown clears the path and
 * reloads, so later tests get the bundle's default catalog again. Colours come from hex strings in
 * colors.json, and images are drawn from SVG at the screen's scale, cached, and given a rendering
 * mode read from the root element.
 */
#include "platform/ui/AssetCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/cg/Image.h"
#include "platform/ns/Bundle.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

class AssetCatalogTest : public qmtest::HarnessTest {
protected:
    void useAssets(const QByteArray& colorsJson) { addAsset("colors.json", colorsJson); }
    // mkpath also succeeds when the folder already exists, so this can be called once for each
    // file.
    void addAsset(const QString& name, const QByteArray& contents) {
        ASSERT_TRUE(QDir(resources.path()).mkpath("Assets"));
        QFile file(resources.filePath("Assets/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        // Set after the file is written, so the reload below finds it; reloading after each file
        // keeps the catalog current.
        ns::Bundle::main().setResourcePathForTesting(resources.path().toStdString());
        ui::AssetCatalog::reload();
    }
    void TearDown() override {
        // An empty path here means no testing override, so the reload goes back to the bundle's
        // own resources.
        ns::Bundle::main().setResourcePathForTesting({});
        ui::AssetCatalog::reload();
    }
    QTemporaryDir resources;
};

TEST_F(AssetCatalogTest, ColoursComeByNameAndAMissingOneIsAbsentWithoutAMessage) {
    useAssets(R"({"accent": "#FF8000", "shade": "#00000080", "broken": "#12", "number": 5})");
    // Six digits give an opaque colour: FF, 80 and 00 become 1, 128/255 and 0.
    EXPECT_EQ(ui::AssetCatalog::color("accent"), ui::Color(1, 128.0 / 255, 0, 1));
    // With eight digits, the last pair is alpha, so 80 gives alpha 128/255 on black.
    EXPECT_EQ(ui::AssetCatalog::color("shade"), ui::Color(0, 0, 0, 128.0 / 255));
    // A string that is too short, or a value that is not a string, gives no colour rather than a
    // guess.
    EXPECT_EQ(ui::AssetCatalog::color("broken"), std::nullopt);
    EXPECT_EQ(ui::AssetCatalog::color("number"), std::nullopt);
    EXPECT_EQ(ui::AssetCatalog::color("nowhere"), std::nullopt);
    // Neither a bad entry nor a missing name writes anything to the harness log.
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(AssetCatalogTest, AnUnreadableCatalogHasNoColours) {
    // A colors.json that does not parse makes every name absent, not an error.
    useAssets("not json");
    EXPECT_EQ(ui::AssetCatalog::color("accent"), std::nullopt);
}

TEST_F(AssetCatalogTest, ImagesAreDrawnFromTheirSvgAtTheScreensScale) {
    // A 24-point square: red on the left half, clear on the right.
    addAsset("half-red.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">
        <rect x="0" y="0" width="12" height="24" fill="#FF0000"/></svg>)");
    addAsset("broken.svg", "<svg");
    const auto image = ui::AssetCatalog::image("half-red");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (cg::Size{24, 24}));
    // At scale 3, the 24-point image is drawn 72 pixels wide; its size stays in points.
    EXPECT_EQ(image->scale(), 3.0);
    const auto& bitmap = image->cgImage();
    ASSERT_EQ(bitmap->width(), 72u);
    // Premultiplied B, G, R, A.
    const std::uint8_t* left = bitmap->row(36) + 10 * 4;
    const std::uint8_t* right = bitmap->row(36) + 60 * 4;
    // In B, G, R, A order, opaque red is 0, 0, 255, 255.
    EXPECT_EQ((std::vector<int>{left[0], left[1], left[2], left[3]}), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(right[3], 0);
    EXPECT_EQ(ui::AssetCatalog::image("half-red"), image);  // the same object again

    // A different screen scale gives a new 24-pixel bitmap rather than the cached 72-pixel one.
    ui::Screen::main().setScale(1.0);
    EXPECT_EQ(ui::AssetCatalog::image("half-red")->cgImage()->width(), 24u);

    // A broken SVG, a name with path parts and an empty name all give null, and none of them
    // writes to the log.
    for (const char* missing : {"nowhere", "broken", "../Assets/half-red", "Assets/half-red", ""})
        EXPECT_EQ(ui::AssetCatalog::image(missing), nullptr) << missing;
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(AssetCatalogTest, AnSvgDeclaresItsRenderingModeOnItsRootElement) {
    const struct {
        const char* name;
        const char* attribute;
        ui::Image::RenderingMode mode;
    } cases[] = {
        {"plain", "", ui::Image::RenderingMode::automatic},
        {"glyph", R"(data-rendering-mode="template")", ui::Image::RenderingMode::alwaysTemplate},
        {"photo", R"(data-rendering-mode="original")", ui::Image::RenderingMode::alwaysOriginal},
        {"odd", R"(data-rendering-mode="sepia")", ui::Image::RenderingMode::automatic},
    };
    for (const auto& c : cases) {
        // The XML declaration and comment before the root element check that the attribute is
        // still found on the svg element itself.
        const QByteArray svg = QByteArray(R"(<?xml version="1.0"?><!-- a comment first -->)") +
                               R"(<svg xmlns="http://www.w3.org/2000/svg" )" + c.attribute +
                               R"( width="4" height="4"><rect width="4" height="4"/></svg>)";
        addAsset(QString(c.name) + ".svg", svg);
        const auto image = ui::AssetCatalog::image(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->renderingMode(), c.mode) << c.name;
        // Each 4-point square comes out 12 pixels wide at scale 3, whatever its rendering mode.
        EXPECT_EQ(image->cgImage()->width(), 12u) << c.name;
    }
}

}  // namespace
