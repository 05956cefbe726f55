// What the onboarding's pages show: their texts, fonts, colours, images and
// places on a 390 × 844 screen, and pictures of the three pages written to
// snapshots/onboarding-page-<n>.png of the build folder.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "Quillmoren/App/OnboardContentRecapView.h"
#include "Quillmoren/App/OnboardContentReviewView.h"
#include "platform/ca/GradientLayer.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "tests/Quillmoren/App/OnboardingTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// The screen size in points that every expected frame assumes; show() sizes the window to the main
// screen's bounds.
constexpr double W = 390, H = 844;

// Looks up a named colour in the asset catalog, as the optional that the label and button checks
// compare against.
std::optional<ui::Color> asset(const char* name) {
    return ui::AssetCatalog::color(name);
}

// Converts a catalog colour to a QColor for pixel checks, dropping alpha; a missing colour leaves
// all components at 0 and gives opaque black.
QColor qcolor(const std::optional<ui::Color>& colour) {
    double r = 0, g = 0, b = 0, a = 0;
    if (colour) colour->getRed(r, g, b, a);
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// A view's frame in the coordinates of the page it lies on.
cg::Rect in(const ui::View& view, const ui::View& page) {
    // Converting the view's own bounds maps it into page coordinates, so nested views can be
    // compared with page-level expectations.
    return view.convertTo(view.bounds(), &page);
}

// One expected label: its text, font name, point size and colour; a null label is reported as a
// failure by expectText.
struct Text {
    const ui::Label* label;
    std::string text;
    const char* font;
    double size;
    std::optional<ui::Color> color;
};

// SCOPED_TRACE tags failures with the expected text, and the ASSERT_NE below returns from this
// helper only, so the loop goes on to the next label.
void expectText(const Text& t) {
    SCOPED_TRACE(t.text);
    ASSERT_NE(t.label, nullptr);
    EXPECT_EQ(t.label->text(), t.text);
    EXPECT_EQ(t.label->font()->fontName(), t.font);
    EXPECT_EQ(t.label->font()->pointSize(), t.size);
    EXPECT_EQ(t.label->textColor(), t.color);
    // Nothing cut: each label is at least as large as its text.
    const cg::Size text = t.label->intrinsicContentSize(), frame = t.label->frame().size;
    // Width may exceed the frame only by floating-point error, height by up to one point.
    EXPECT_LE(text.width, frame.width + 1e-9);
    EXPECT_LE(text.height, frame.height + 1.0);
}

TEST_F(OnboardingTest, EveryTextIsShownInItsFontAndColour) {
    show();
    const auto& a = pageA();
    const auto& recap = *a.recapView;
    const auto& review = *a.reviewView;
    const auto& face = toolsPage(1);
    const auto& body = toolsPage(2);
    const auto gray = asset("app_grayColor");
    const auto black = ui::Color::black();
    // Entries reach each label through its owning page or subview; face and body are the second
    // and third pages.
    for (const Text& t : {
             Text{a.titleLabel.get(), "7,5 million users", "Inter-Bold", 36, asset("app_acColor")},
             Text{a.subtitleLabel.get(), "30 million photos edited", "Inter-Bold", 24,
                  asset("app_acDarkColor")},
             Text{recap.titleLabel.get(), "Fine-tune face and body", "Inter-Bold", 18, black},
             Text{recap.titleLabel1.get(), "Flexible nose, eyes, neck tuning", "Inter-Medium", 16, gray},
             Text{recap.titleLabel2.get(), "Increase your height", "Inter-Medium", 16, gray},
             Text{recap.titleLabel3.get(), "Adjust your body shape", "Inter-Medium", 16, gray},
             Text{recap.titleLabel4.get(), "Crop, edit and share your photo", "Inter-Medium", 16, gray},
             Text{review.titleLabel.get(), "Ingrid", "Inter-Bold", 17, black},
             Text{review.subtitleLabel.get(),
                  "Using this App for years,\nit\xE2\x80\x99s a wonderful one! Thanks \xF0\x9F\x91\x8D",
                  "Inter-Regular", 17, black},
             Text{face.titleLabel.get(), "Face tools", "Inter-Bold", 40, black},
             Text{face.subtitleLabel.get(), "Flexible and accurate face tune", "Inter-Bold", 18,
                  ui::Color::systemGray()},
             Text{body.titleLabel.get(), "Body tools", "Inter-Bold", 40, black},
             Text{body.subtitleLabel.get(), "Adjust your body shape", "Inter-Bold", 18,
                  ui::Color::systemGray()},
         })
        expectText(t);
    // The reviewer's name on one line; the review on as many as it takes.
    EXPECT_EQ(review.titleLabel->numberOfLines(), 1);
    // Zero means no line limit, so the review, which holds a line break, wraps as far as it needs.
    EXPECT_EQ(review.subtitleLabel->numberOfLines(), 0);

    // Each of the three pages has its own Continue button with identical styling; continueButton
    // picks page A's for index 0 and a tools page's otherwise.
    for (std::size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const ui::Button& button = continueButton(page);
        EXPECT_EQ(button.buttonType(), ui::Button::ButtonType::system);
        EXPECT_EQ(button.title(ui::ControlState::normal), "Continue");
        EXPECT_EQ(button.titleColor(ui::ControlState::normal), ui::Color::white());
        EXPECT_EQ(button.titleLabel()->font()->fontName(), "Inter-SemiBold");
        EXPECT_EQ(button.titleLabel()->font()->pointSize(), 16);
        EXPECT_EQ(button.backgroundColor(), asset("app_acColor"));
        EXPECT_EQ(button.layer()->cornerRadius(), 16);
    }
}

TEST_F(OnboardingTest, ThePagesShowTheirImagesInTheirPlaces) {
    show();
    const auto image = [](const char* name) { return ui::AssetCatalog::image(name); };
    const auto& a = pageA();
    EXPECT_EQ(a.backgroundColor(), ui::Color::black());  // under the gradient
    ASSERT_FALSE(a.layer()->sublayers().empty());
    EXPECT_EQ(a.layer()->sublayers().front(), a.gradientLayer);  // beneath every subview
    // The gradient covers the whole 390 × 844 page.
    EXPECT_EQ(a.gradientLayer->frame(), (cg::Rect{0, 0, W, H}));
    // White at the top, a grey with three equal components at the foot; the picture test samples
    // both ends.
    EXPECT_EQ(
        a.gradientLayer->colors(),
        (std::vector<cg::Color>{ui::Color::white(), ui::Color(0xEC / 255.0, 0xEC / 255.0, 0xEC / 255.0, 1)}));

    // The first page, top to bottom.
    EXPECT_EQ(a.backgroundImageView->image(), image("background_image_1"));
    const double backgroundWidth = image("background_image_1")->size().width;
    // The art keeps its natural width and is pinned to the right edge at full height: for art w
    // wide the frame is {390 − w, 0, w, 844}.
    qmtest::expectNear(a.backgroundImageView->frame(), {W - backgroundWidth, 0, backgroundWidth, H});
    EXPECT_EQ(a.ratingImageView->image(), image("rating"));
    const cg::Rect rating = a.ratingImageView->frame();
    // Rating starts 79 points from the top, centred; the title sits 24 below it and the subtitle 8
    // below the title, both centred.
    EXPECT_EQ(rating.minY(), 79);
    EXPECT_DOUBLE_EQ(rating.midX(), W / 2);
    EXPECT_DOUBLE_EQ(a.titleLabel->frame().minY(), rating.maxY() + 24);
    EXPECT_DOUBLE_EQ(a.titleLabel->frame().midX(), W / 2);
    EXPECT_DOUBLE_EQ(a.subtitleLabel->frame().minY(), a.titleLabel->frame().maxY() + 8);
    EXPECT_DOUBLE_EQ(a.subtitleLabel->frame().midX(), W / 2);
    // The recap is centred vertically: its top is 844 / 2 − 165 / 2 = 339.5.
    qmtest::expectNear(a.recapView->frame(), {0, H / 2 - 165 / 2.0, W, 165});
    // The review ends 209 points above the page's foot: its top is 844 − 209 − 75 = 560.
    qmtest::expectNear(a.reviewView->frame(), {0, H - 209 - 75, W, 75});
    EXPECT_EQ(a.reviewView->starsImageView->image(), image("stars"));
    EXPECT_EQ(a.reviewView->starsImageView->frame().origin, (cg::Point{24, 0}));
    const cg::Rect stars = a.reviewView->starsImageView->frame();
    const cg::Rect name = a.reviewView->titleLabel->frame();
    // The reviewer's name starts 9 points right of the stars and shares their top and bottom.
    EXPECT_DOUBLE_EQ(name.minX(), stars.maxX() + 9);
    EXPECT_DOUBLE_EQ(name.minY(), stars.minY());
    EXPECT_DOUBLE_EQ(name.maxY(), stars.maxY());
    // The review text spans the width less 24 on each side (390 − 48 = 342) and fills the height
    // left below the stars.
    qmtest::expectNear(a.reviewView->subtitleLabel->frame(), {24, stars.maxY(), W - 48, 75 - stars.maxY()});

    // The second and third pages: their illustration in one bottom corner,
    // their texts and list along the other side.
    struct Tools {
        std::size_t index;
        const char* background;
        bool backgroundOnLeading;
        const char* list;
    };
    // Page 2 has its art on the leading side with its texts right-aligned; page 3 mirrors it.
    for (const Tools& t : {Tools{1, "background_image_2", true, "item_list_1"},
                           Tools{2, "background_image_3", false, "item_list_2"}}) {
        SCOPED_TRACE(t.index);
        const auto& page = toolsPage(t.index);
        EXPECT_EQ(page.backgroundColor(), ui::Color::white());
        EXPECT_EQ(page.backgroundImageView->image(), image(t.background));
        const cg::Size art = image(t.background)->size();
        // Art at natural size on the bottom edge: x is 0 on the leading side, 390 − width on the
        // other.
        qmtest::expectNear(page.backgroundImageView->frame(), {t.backgroundOnLeading ? 0 : W - art.width,
                                                               H - art.height, art.width, art.height});
        EXPECT_EQ(page.itemListImageView->image(), image(t.list));
        // Title 69 points from the top, subtitle 4 below it, item list 39 below the subtitle.
        EXPECT_EQ(page.titleLabel->frame().minY(), 69);
        EXPECT_DOUBLE_EQ(page.subtitleLabel->frame().minY(), page.titleLabel->frame().maxY() + 4);
        EXPECT_DOUBLE_EQ(page.itemListImageView->frame().minY(), page.subtitleLabel->frame().maxY() + 39);
        // The casts give the initializer list a single element type.
        for (const ui::View* lined : {static_cast<const ui::View*>(page.titleLabel.get()),
                                      static_cast<const ui::View*>(page.subtitleLabel.get()),
                                      static_cast<const ui::View*>(page.itemListImageView.get())}) {
            if (t.backgroundOnLeading) {
                EXPECT_DOUBLE_EQ(lined->frame().maxX(), W - 32);  // right aligned
            } else {
                EXPECT_DOUBLE_EQ(lined->frame().minX(), 32);  // left aligned
            }
        }
    }

    // Every page: the page mark above "Continue" near the bottom edge.
    const char* marks[] = {"horizontal_1", "horizontal_2", "horizontal_3"};
    for (std::size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        // contentViews[index] is the page as a plain View, used as the target for coordinate
        // conversion.
        const ui::View& page = *onboarding->contentViews[index];
        const ui::Button& button = continueButton(index);
        // Page A and the tools pages are different types, so the mark comes through the matching
        // accessor.
        const ui::ImageView& mark = index == 0 ? *pageA().pageImageView : *toolsPage(index).pageImageView;
        EXPECT_EQ(mark.image(), image(marks[index]));
        // The button is 320 × 60, centred (x = 35), with its bottom 78 above the page's foot: y =
        // 844 − 78 − 60 = 706.
        qmtest::expectNear(in(button, page), {(W - 320) / 2, H - 78 - 60, 320, 60});
        const cg::Rect markFrame = in(mark, page);
        EXPECT_DOUBLE_EQ(markFrame.midX(), W / 2);
        // The mark's bottom is 24 above the button, at 706 − 24 = 682, and its size is the image's
        // own.
        EXPECT_DOUBLE_EQ(markFrame.maxY(), H - 78 - 60 - 24);
        EXPECT_EQ(markFrame.size, image(marks[index])->size());
    }
}

TEST_F(OnboardingTest, TheRecapRowsKeepTheirIconsApartWithTheLastOnTheBottomEdge) {
    show();
    const auto& recap = *pageA().recapView;
    // Title at the recap's top with a 24-point inset, any width, 29 high.
    qmtest::expectNear(recap.titleLabel->frame(), {24, 0, recap.titleLabel->frame().width(), 29});
    const ui::ImageView* icons[] = {recap.imageView1.get(), recap.imageView2.get(), recap.imageView3.get(),
                                    recap.imageView4.get()};
    const ui::Label* texts[] = {recap.titleLabel1.get(), recap.titleLabel2.get(), recap.titleLabel3.get(),
                                recap.titleLabel4.get()};
    for (std::size_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const cg::Rect icon = icons[row]->frame();
        // Icons are the catalog images image1 to image4, in row order.
        EXPECT_EQ(icons[row]->image(), ui::AssetCatalog::image("image" + std::to_string(row + 1)));
        EXPECT_EQ(icon.size, (cg::Size{25, 25}));
        EXPECT_EQ(icon.minX(), 24);
        // 8.5 points between consecutive icons; the last icon ends on the recap's bottom edge.
        if (row + 1 < 4) {
            EXPECT_DOUBLE_EQ(icons[row + 1]->frame().minY() - icon.maxY(), 8.5);
        } else {
            EXPECT_DOUBLE_EQ(icon.maxY(), recap.bounds().height());
        }
        // Each row's text starts 12 right of its icon (24 + 25 + 12 = 61), is as high as the icon
        // and runs to the page width: 390 − 61 = 329.
        qmtest::expectNear(texts[row]->frame(), {icon.maxX() + 12, icon.minY(), W - icon.maxX() - 12, 25});
    }
}

TEST_F(OnboardingTest, PicturesOfTheThreePages) {
    show();
    const double scale = ui::Screen::main().scale();
    // settle ends any pager motion and layoutIfNeeded flushes layout before capture; a non-empty
    // path from writeSnapshot counts as written.
    const auto picture = [&](int page) {
        settle();
        window->layoutIfNeeded();
        const QImage image = qmtest::snapshot(*window);
        EXPECT_FALSE(qmtest::writeSnapshot(image, "onboarding-page-" + std::to_string(page)).empty());
        return image;
    };
    // Converts a rect in points to pixels at the main screen's scale.
    const auto px = [&](const cg::Rect& points) { return qmtest::pixelsOf(points, scale); };
    const QColor accent = qcolor(asset("app_acColor"));

    // Page 1: white at the top of the gradient, light grey at its foot, the
    // accent-coloured button and title.
    QImage image = picture(1);
    EXPECT_TRUE(qmtest::pixelIs(image, 3, 3, Qt::white));
    // Bottom-left pixel, 3 pixels in from the corner, must be the gradient's grey foot.
    EXPECT_TRUE(qmtest::pixelIs(image, 3, int(H * scale) - 3, QColor(0xEC, 0xEC, 0xEC)));
    // {45, 706, 60, 60} lies inside the Continue button (x 35–355, y 706–766), so 90 % of it must
    // be the accent.
    EXPECT_TRUE(qmtest::regionHas(image, px({45, H - 138, 60, 60}), accent, 0.9));
    // Only a tenth of the title's frame needs the accent, as glyphs cover just part of it.
    EXPECT_TRUE(qmtest::regionHas(image, px(pageA().titleLabel->frame()), accent, 0.1));
    // The review text's frame is in its own superview's coordinates, so it is mapped into page A
    // first; 2 % black is required.
    EXPECT_TRUE(
        qmtest::regionHas(image, px(in(*pageA().reviewView->subtitleLabel, pageA())), Qt::black, 0.02, 40));

    // Pages 2 and 3: white pages with the black title and the button.
    tapContinue(0);
    image = picture(2);
    EXPECT_TRUE(qmtest::pixelIs(image, 3, 3, Qt::white));
    EXPECT_TRUE(qmtest::regionHas(image, px(toolsPage(1).titleLabel->frame()), Qt::black, 0.1, 40));
    EXPECT_TRUE(qmtest::regionHas(image, px({45, H - 138, 60, 60}), accent, 0.9));

    tapContinue(1);
    image = picture(3);
    // On page 3 the top-right pixel is sampled instead of the top-left.
    EXPECT_TRUE(qmtest::pixelIs(image, int(W * scale) - 3, 3, Qt::white));
    EXPECT_TRUE(qmtest::regionHas(image, px(toolsPage(2).titleLabel->frame()), Qt::black, 0.1, 40));
    EXPECT_TRUE(qmtest::regionHas(image, px({45, H - 138, 60, 60}), accent, 0.9));
}

}  // namespace
}  // namespace qmtest
