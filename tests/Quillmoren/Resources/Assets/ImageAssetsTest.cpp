// The pictures every screen names, read from the built bundle: each is
// there, at its size in points and in its rendering mode, and draws what its
// place needs. A contact sheet of all of them goes to the build folder for
// looking at.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/cg/qt/QImageBridge.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

using Mode = ui::Image::RenderingMode;

// What a picture's place asks of its pixels.
enum class Look {
    tinted,  // a template: only its shape counts
    light,   // drawn as it is on the dark bars and tiles: light ink
    mark,    // drawn as it is on a light page: any colours
    filled,  // shown with aspect fill: covers its whole frame
};

struct Asset {
    const char* name;
    double width, height;
    Mode mode;
    Look look;
};

constexpr Mode templ = Mode::alwaysTemplate, original = Mode::alwaysOriginal;

const std::vector<Asset> assets = {
    // The main bar and the bars' Cancel and Apply.
    {"tool-manual", 28, 28, original, Look::light},
    {"tool-face", 28, 28, original, Look::light},
    {"tool-body", 28, 28, original, Look::light},
    {"tool-adjust", 28, 28, original, Look::light},
    {"cancel-button", 28, 28, original, Look::light},
    {"apply-button", 28, 28, original, Look::light},
    // The group bars' cells.
    {"face-head", 28, 28, templ, Look::tinted},
    {"face-nose", 28, 28, templ, Look::tinted},
    {"face-eye", 28, 28, templ, Look::tinted},
    {"face-neck", 28, 28, templ, Look::tinted},
    {"face-lips", 28, 28, templ, Look::tinted},
    {"body-tall", 28, 28, templ, Look::tinted},
    {"body-slim", 28, 28, templ, Look::tinted},
    {"body-breast", 28, 28, templ, Look::tinted},
    {"body-waist", 28, 28, templ, Look::tinted},
    {"body-hips", 28, 28, templ, Look::tinted},
    {"adjust-brightness", 28, 28, templ, Look::tinted},
    {"adjust-contrast", 28, 28, templ, Look::tinted},
    {"adjust-saturation", 28, 28, templ, Look::tinted},
    {"adjust-shadows", 28, 28, templ, Look::tinted},
    {"adjust-highlights", 28, 28, templ, Look::tinted},
    {"manual-move", 28, 28, templ, Look::tinted},
    {"manual-shrink", 28, 28, templ, Look::tinted},
    {"manual-grow", 28, 28, templ, Look::tinted},
    {"retouch-spot-heal", 28, 28, templ, Look::tinted},
    {"retouch-smooth", 28, 28, templ, Look::tinted},
    {"retouch-whiten", 28, 28, templ, Look::tinted},
    {"retouch-width", 24, 24, original, Look::light},
    {"retouch-opacity", 24, 24, original, Look::light},
    // The editor's buttons over the photo, tinted by the screen.
    {"undo-button", 32, 32, templ, Look::tinted},
    {"redo-button", 32, 32, templ, Look::tinted},
    {"recover-button", 48, 48, templ, Look::tinted},
    // Photo choice and crop.
    {"main-example", 330, 480, original, Look::filled},
    {"welcome-gallery", 24, 24, original, Look::light},
    {"welcome-camera", 24, 24, original, Look::light},
    {"crop-rect-free", 36, 36, original, Look::light},
    {"crop-rect-1-1", 36, 36, original, Look::light},
    {"crop-rect-2-3", 36, 36, original, Look::light},
    {"crop-rect-3-2", 36, 36, original, Look::light},
    {"crop-rect-3-4", 36, 36, original, Look::light},
    {"crop-rect-4-3", 36, 36, original, Look::light},
    {"crop-rect-4-5", 36, 36, original, Look::light},
    {"crop-rect-5-4", 36, 36, original, Look::light},
    {"crop-rect-phone", 36, 36, original, Look::light},
    {"crop-rect-cover", 36, 36, original, Look::light},
    // Splash and onboarding.
    {"AppIconSplash", 100, 100, original, Look::mark},
    {"background_image_1", 240, 844, original, Look::mark},
    {"background_image_2", 270, 600, original, Look::mark},
    {"background_image_3", 240, 600, original, Look::mark},
    {"rating", 180, 44, original, Look::mark},
    {"horizontal_1", 48, 8, original, Look::mark},
    {"horizontal_2", 48, 8, original, Look::mark},
    {"horizontal_3", 48, 8, original, Look::mark},
    {"item_list_1", 52, 300, original, Look::mark},
    {"item_list_2", 52, 300, original, Look::mark},
    {"image1", 25, 25, original, Look::mark},
    {"image2", 25, 25, original, Look::mark},
    {"image3", 25, 25, original, Look::mark},
    {"image4", 25, 25, original, Look::mark},
    {"stars", 100, 20, original, Look::mark},
    // The before-and-after demonstration.
    {"main-portrait-original", 390, 520, original, Look::filled},
    {"main-portrait-filtered", 390, 520, original, Look::filled},
    {"main-knob", 36, 36, original, Look::mark},
};

const ui::Color barColor(0x20 / 255.0, 0x23 / 255.0, 0x27 / 255.0, 1);
const ui::Color accent(0x27 / 255.0, 0xC2 / 255.0, 0xD8 / 255.0, 1);

// The picture as its place draws it: templates filled with `tint`.
QImage drawn(const ui::Image& image, const ui::Color& tint) {
    const auto bitmap = image.drawsAsTemplate(false) ? image.templateBitmap(tint) : image.uprightBitmap();
    return bitmap ? cg::toQImage(*bitmap).copy() : QImage();
}

// How much of the frame is covered (0 to 1), and the mean lightness of the
// ink (0 to 1), weighted by coverage.
struct Ink {
    double coverage = 0, lightness = 0;
    bool opaque = true;
};

Ink measure(const QImage& pixels) {
    const QImage argb = pixels.convertToFormat(QImage::Format_ARGB32);
    double alpha = 0, light = 0;
    Ink ink;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            const double a = qAlpha(p) / 255.0;
            alpha += a;
            light += a * (0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)) / 255.0;
            if (qAlpha(p) != 255) ink.opaque = false;
        }
    }
    ink.coverage = alpha / (double(argb.width()) * argb.height());
    ink.lightness = alpha > 0 ? light / alpha : 0;
    return ink;
}

// Qt's warnings while the SVGs render (unsupported elements, bad paths).
std::vector<std::string> svgWarnings;
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) svgWarnings.push_back(message.toStdString());
}

class ImageAssetsTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        ui::AssetCatalog::reload();
        svgWarnings.clear();
        previousHandler = qInstallMessageHandler(collectWarning);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        ui::AssetCatalog::reload();
    }

    QtMessageHandler previousHandler = nullptr;
};

TEST_F(ImageAssetsTest, EveryNamedPictureIsThereAtItsSizeAndModeAndDrawsForItsPlace) {
    for (const double scale : {1.0, 3.0}) {
        ui::Screen::main().setScale(scale);
        for (const Asset& asset : assets) {
            SCOPED_TRACE(std::string(asset.name) + " at scale " + std::to_string(scale));
            const auto image = ui::AssetCatalog::image(asset.name);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->size(), cg::Size(asset.width, asset.height));
            EXPECT_EQ(image->scale(), scale);
            EXPECT_EQ(image->renderingMode(), asset.mode);

            const Ink ink = measure(drawn(*image, ui::Color::white()));
            EXPECT_GT(ink.coverage, 0.02);  // the renderer drew it, not an empty frame
            if (asset.look == Look::light) {
                EXPECT_GT(ink.lightness, 0.85);
            }
            if (asset.look == Look::filled) {
                EXPECT_TRUE(ink.opaque);
            }
        }
    }
    EXPECT_TRUE(svgWarnings.empty()) << svgWarnings.front();
    EXPECT_TRUE(harness.lines().empty());
}

// The icons at `scale`, in a grid of cells: on the bars' colour (templates
// tinted white, then the accent) and on white (templates in the bars' colour).
QImage iconSheet(const std::vector<Asset>& icons, double scale) {
    ui::Screen::main().setScale(scale);
    const int columns = 12, cell = int(64 * scale);
    const int rows = (int(icons.size()) + columns - 1) / columns;
    struct Backdrop {
        QColor color;
        ui::Color tint;
    };
    const Backdrop backdrops[] = {{QColor(0x20, 0x23, 0x27), ui::Color::white()},
                                  {QColor(0x20, 0x23, 0x27), accent},
                                  {QColor(Qt::white), barColor}};
    QImage sheet(cell * columns, cell * rows * 3, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&sheet);
    for (int band = 0; band < 3; ++band) {
        painter.fillRect(0, band * rows * cell, sheet.width(), rows * cell, backdrops[band].color);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            const QImage pixels = drawn(*ui::AssetCatalog::image(icons[i].name), backdrops[band].tint);
            const int x = int(i % columns) * cell + (cell - pixels.width()) / 2;
            const int y = (band * rows + int(i / columns)) * cell + (cell - pixels.height()) / 2;
            painter.drawImage(x, y, pixels);
        }
    }
    return sheet;
}

// The larger pictures at one point per pixel, shelved left to right on a
// light grey page.
QImage pictureSheet(const std::vector<Asset>& pictures) {
    ui::Screen::main().setScale(1);
    const int width = 1400, gap = 16;
    std::vector<QPoint> places;
    int x = gap, y = gap, shelf = 0;
    for (const Asset& asset : pictures) {
        if (x + asset.width + gap > width) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        places.emplace_back(x, y);
        x += int(asset.width) + gap;
        shelf = std::max(shelf, int(asset.height));
    }
    QImage sheet(width, y + shelf + gap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xE9, 0xEC, 0xEF));
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        painter.drawImage(places[i], drawn(*ui::AssetCatalog::image(pictures[i].name), barColor));
    }
    return sheet;
}

TEST_F(ImageAssetsTest, WritesAContactSheetForLookingAt) {
    std::vector<Asset> icons, pictures;
    for (const Asset& asset : assets) (asset.width <= 48 && asset.height <= 48 ? icons : pictures).push_back(asset);
    for (const double scale : {1.0, 2.0, 3.0}) {
        const std::string name = "assets-icons@" + std::to_string(int(scale)) + "x";
        EXPECT_FALSE(qmtest::writeSnapshot(iconSheet(icons, scale), name).empty());
    }
    EXPECT_FALSE(qmtest::writeSnapshot(pictureSheet(pictures), "assets-pictures").empty());
}

}  // namespace
