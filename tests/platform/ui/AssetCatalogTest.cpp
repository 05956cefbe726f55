#include "platform/ui/AssetCatalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ns/Bundle.h"
#include "platform/testing/Harness.h"

namespace {

class AssetCatalogTest : public qmtest::HarnessTest {
protected:
    void useAssets(const QByteArray& colorsJson) {
        ASSERT_TRUE(QDir(resources.path()).mkpath("Assets"));
        QFile file(resources.filePath("Assets/colors.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(colorsJson);
        file.close();
        ns::Bundle::main().setResourcePathForTesting(resources.path().toStdString());
        ui::AssetCatalog::reload();
    }
    void TearDown() override {
        ns::Bundle::main().setResourcePathForTesting({});
        ui::AssetCatalog::reload();
    }
    QTemporaryDir resources;
};

TEST_F(AssetCatalogTest, ColoursComeByNameAndAMissingOneIsAbsentWithoutAMessage) {
    useAssets(R"({"accent": "#FF8000", "shade": "#00000080", "broken": "#12", "number": 5})");
    EXPECT_EQ(ui::AssetCatalog::color("accent"), ui::Color(1, 128.0 / 255, 0, 1));
    EXPECT_EQ(ui::AssetCatalog::color("shade"), ui::Color(0, 0, 0, 128.0 / 255));
    EXPECT_EQ(ui::AssetCatalog::color("broken"), std::nullopt);
    EXPECT_EQ(ui::AssetCatalog::color("number"), std::nullopt);
    EXPECT_EQ(ui::AssetCatalog::color("nowhere"), std::nullopt);
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(AssetCatalogTest, AnUnreadableCatalogHasNoColours) {
    useAssets("not json");
    EXPECT_EQ(ui::AssetCatalog::color("accent"), std::nullopt);
}

}  // namespace
