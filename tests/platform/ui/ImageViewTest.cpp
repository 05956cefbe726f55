/*
 * Renders an ImageView inside a white stage to a snapshot and samples its pixels, checking the
 * view's intrinsic size, content modes, orientation and template tinting, and how the rendering
 * mode decides template drawing. Each fixture test gets a fresh stage with the view at (10, 10,
 * 40, 40), and samples are in stage coordinates, where a snapshot at scale 1 makes one point one
 * pixel.
 */
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/cg/ColorSpace.h"
#include "platform/ns/Coder.h"
#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/Window.h"

namespace {

using Mode = ui::View::ContentMode;

// A bitmap of `width` × `height` pixels, its left half opaque red and its
// right half opaque blue (premultiplied B, G, R, A).
std::shared_ptr<const cg::Image> redBlue(std::size_t width, std::size_t height) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            // The split uses integer division, so with an odd width the middle column is blue: a
            // width of 3 gives red at x = 0 only.
            const bool red = x < width / 2;
            bytes.insert(bytes.end(), {std::uint8_t(red ? 0 : 255), 0, std::uint8_t(red ? 255 : 0), 255});
        }
    // Premultiplied-first alpha with 32-bit little-endian order is what lays out each pixel as the
    // B, G, R, A bytes pushed above.
    return cg::Image::make(width, height, 8, 32, width * 4, cg::ColorSpace::deviceRGB(),
                           cg::BitmapInfo::make(cg::ImageAlphaInfo::premultipliedFirst,
                                                cg::BitmapInfo::byteOrder32Little),
                           std::move(bytes));
}


class ImageViewTest : public qmtest::HarnessTest {
protected:
    // A white 60 × 60 stage with the image view in its middle 40 × 40.
    std::shared_ptr<ui::View> stage = std::make_shared<ui::View>(cg::Rect{0, 0, 60, 60});
    std::shared_ptr<ui::ImageView> imageView = std::make_shared<ui::ImageView>(cg::Rect{10, 10, 40, 40});

    ImageViewTest() {
        stage->setBackgroundColor(ui::Color::white());
        stage->addSubview(imageView);
    }

    // Every call takes a new snapshot, so it shows any change made to the views since the last
    // call; sample points are truncated to whole pixels, and what labels a failure.
    void expectPixels(const std::vector<std::pair<cg::Point, QColor>>& samples, const std::string& what) {
        const QImage image = qmtest::snapshot(*stage, 1.0);
        for (const auto& [at, color] : samples)
            EXPECT_TRUE(qmtest::pixelIs(image, int(at.x), int(at.y), color)) << what;
    }
};

TEST_F(ImageViewTest, IntrinsicSizeIsTheImageSizeInPointsAndItTakesNoTouches) {
    // An image view with no image reports zero on both axes, while a plain view reports
    // noIntrinsicMetric.
    EXPECT_EQ(imageView->intrinsicContentSize(), (cg::Size{0, 0}));
    const double none = ui::View::noIntrinsicMetric;
    EXPECT_EQ(ui::View().intrinsicContentSize(), (cg::Size{none, none}));

    // Laying out first means needsLayout below can only have been set by setImage.
    stage->layoutIfNeeded();
    // 40 × 20 pixels at scale 2 are 20 × 10 points, and the quarter turn makes that 10 × 20.
    imageView->setImage(ui::Image::make(redBlue(40, 20), 2.0, ui::Image::Orientation::right));
    EXPECT_EQ(imageView->intrinsicContentSize(), (cg::Size{10, 20}));  // turned a quarter: sides swap
    EXPECT_TRUE(stage->needsLayout());
    imageView->setImage(nullptr);
    EXPECT_EQ(imageView->intrinsicContentSize(), (cg::Size{0, 0}));

    EXPECT_FALSE(imageView->isUserInteractionEnabled());
    // The point is inside the image view, yet the hit test ends at the stage because the view
    // takes no interaction; one made from a coder starts the same way.
    EXPECT_EQ(stage->hitTest({30, 30}, nullptr), stage);
    EXPECT_FALSE(ui::ImageView(ns::Coder()).isUserInteractionEnabled());
}

// For the 40 × 20 image, fit keeps it 40 × 20 and centred, covering stage y 20 to 40, so (15, 15)
// and (45, 45) stay white. Fill scales it to 80 × 40, spanning stage x −10 to 70, and the white at
// x 5 and 55 shows it is clipped to the view.
TEST_F(ImageViewTest, ContentModesPlaceATwoToOneImageInASquareView) {
    imageView->setImage(ui::Image::make(redBlue(40, 20)));
    const QColor red = Qt::red, blue = Qt::blue, white = Qt::white;
    const struct {
        Mode mode;
        const char* what;
        std::vector<std::pair<cg::Point, QColor>> samples;
    } cases[] = {
        {Mode::scaleToFill, "stretched", {{{12, 12}, red}, {{48, 48}, blue}}},
        {Mode::scaleAspectFit, "fitted", {{{15, 15}, white}, {{15, 30}, red}, {{45, 30}, blue}, {{45, 45}, white}}},
        {Mode::scaleAspectFill, "filled and clipped",
         {{{12, 12}, red}, {{48, 48}, blue}, {{5, 30}, white}, {{55, 30}, white}}},
    };
    EXPECT_EQ(imageView->contentMode(), Mode::scaleToFill);
    for (const auto& c : cases) {
        imageView->setContentMode(c.mode);
        expectPixels(c.samples, c.what);
    }
}

TEST_F(ImageViewTest, DrawsTheImageWithItsOrientation) {
    // Turned a quarter clockwise to stand upright: the stored left half (red)
    // shows on top.
    imageView->setImage(ui::Image::make(redBlue(40, 40), 1.0, ui::Image::Orientation::right));
    // The 40 × 40 picture fills the view, so (30, 15) lies in its upper half and (30, 45) in its
    // lower half.
    expectPixels({{{30, 15}, Qt::red}, {{30, 45}, Qt::blue}}, "turned");
    imageView->setImage(ui::Image::make(redBlue(40, 40), 1.0, ui::Image::Orientation::upMirrored));
    expectPixels({{{15, 30}, Qt::blue}, {{45, 30}, Qt::red}}, "mirrored");
}

TEST_F(ImageViewTest, ATemplateImageDrawsInTheTintItInherits) {
    // Only the alpha of a template counts: a red-and-blue square becomes one
    // block of the tint. An automatic image draws as it is.
    const auto picture = ui::Image::make(redBlue(40, 40));
    imageView->setImage(picture->withRenderingMode(ui::Image::RenderingMode::alwaysTemplate));
    // The tint drawn when neither the view nor any superview sets one.
    const QColor platformBlue(0, 122, 255);
    expectPixels({{{15, 30}, platformBlue}, {{45, 30}, platformBlue}}, "default tint");

    stage->setTintColor(ui::Color::green());
    expectPixels({{{15, 30}, Qt::green}, {{45, 30}, Qt::green}}, "the stage's tint");
    imageView->setTintColor(ui::Color::black());
    stage->setTintColor(ui::Color::yellow());  // its own tint wins
    expectPixels({{{15, 30}, Qt::black}}, "its own tint");
    imageView->setTintColor(std::nullopt);
    expectPixels({{{15, 30}, Qt::yellow}}, "back to the stage's");

    // Moved under another tint, it follows.
    auto other = std::make_shared<ui::View>();
    other->setTintColor(ui::Color::red());
    other->addSubview(imageView);
    // While other is its superview, the inherited tint is other's red.
    EXPECT_EQ(imageView->tintColor(), ui::Color::red());
    stage->addSubview(imageView);
    expectPixels({{{15, 30}, Qt::yellow}}, "moved back");

    imageView->setImage(picture);
    expectPixels({{{15, 30}, Qt::red}, {{45, 30}, Qt::blue}}, "automatic");
}

// drawsAsTemplate takes whether the image is drawn in a button: automatic images are templates
// only there, alwaysTemplate ones everywhere, and alwaysOriginal ones nowhere. withRenderingMode
// returns an image over the same bitmap and leaves the receiver automatic.
TEST(ImageRenderingModeTest, TemplatesDrawAsTheirAlphaWhereAutomaticImagesDoSoOnlyWhereThePlaceSays) {
    const auto picture = ui::Image::make(redBlue(2, 2));
    EXPECT_EQ(picture->renderingMode(), ui::Image::RenderingMode::automatic);
    const struct {
        ui::Image::RenderingMode mode;
        bool inButton, inImageView;
    } cases[] = {
        {ui::Image::RenderingMode::automatic, true, false},
        {ui::Image::RenderingMode::alwaysTemplate, true, true},
        {ui::Image::RenderingMode::alwaysOriginal, false, false},
    };
    for (const auto& c : cases) {
        const auto image = picture->withRenderingMode(c.mode);
        EXPECT_EQ(image->renderingMode(), c.mode);
        EXPECT_EQ(image->drawsAsTemplate(true), c.inButton);
        EXPECT_EQ(image->drawsAsTemplate(false), c.inImageView);
        EXPECT_EQ(image->cgImage(), picture->cgImage());  // the same pixels
    }
    EXPECT_EQ(picture->renderingMode(), ui::Image::RenderingMode::automatic);
}

}  // namespace
