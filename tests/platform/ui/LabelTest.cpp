/*
 * Tests ui::Label with the bundled Inter faces. It checks the intrinsic size rounded up to device
 * pixels at each screen scale, how line limits change that size, where the drawn ink falls, the
 * text colour and that hit testing passes over the label. Ink positions come from inkOf, which
 * snapshots a laid-out label and scans it for opaque pixels. The main screen's scale is shared
 * state, so each test sets it before measuring.
 */
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "platform/testing/Harness.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

namespace {

using LabelTest = qmtest::HarnessTest;

// Every label here uses Inter-SemiBold 16, so sizes match the numbers the tests expect; the frame
// defaults to an empty rectangle.
std::shared_ptr<ui::Label> makeLabel(const std::string& text, const cg::Rect& frame = {}) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::named("Inter-SemiBold", 16));
    return label;
}

// The rows and columns holding ink (alpha above a quarter) in the label's
// drawing at the screen's scale, in points.
struct Ink {
    // Starts inverted so that any inked pixel replaces these; with no ink, top stays above bottom.
    double top = 1e9, bottom = -1, left = 1e9, right = -1;
};
Ink inkOf(ui::Label& label) {
    // Layout comes first so that the snapshot shows the current text and frame.
    label.layoutIfNeeded();
    const QImage image = qmtest::snapshot(label).convertToFormat(QImage::Format_ARGB32);
    const double scale = ui::Screen::main().scale();
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) {
                // Pixel indices divide by the scale into points; bottom and right take the pixel's
                // far edge, so the pixel at y = 3 at scale 2 spans 1.5 to 2.
                ink.top = std::min(ink.top, y / scale);
                ink.bottom = std::max(ink.bottom, (y + 1) / scale);
                ink.left = std::min(ink.left, x / scale);
                ink.right = std::max(ink.right, (x + 1) / scale);
            }
    return ink;
}

TEST_F(LabelTest, MeasuresItsTextWithTheBundledFaceRoundedUpToDevicePixels) {
    // "RETOUCH" in Inter-SemiBold 16: 78.08 × 19.36 points with kerning.
    const struct {
        double scale;
        cg::Size size;
    } cases[] = {{1, {79, 20}}, {2, {78.5, 19.5}}, {3, {235.0 / 3, 59.0 / 3}}};
    for (const auto& c : cases) {
        ui::Screen::main().setScale(c.scale);
        EXPECT_EQ(makeLabel("RETOUCH")->intrinsicContentSize(), c.size) << "scale " << c.scale;
    }
    // The scale stays on the main screen, and the loop left it at 3.
    ui::Screen::main().setScale(2);
    EXPECT_EQ(makeLabel("")->intrinsicContentSize(), (cg::Size{0, 0}));
    // s points per em: twice the size, twice the width.
    auto big = makeLabel("RETOUCH");
    big->setFont(ui::Font::named("Inter-SemiBold", 32));
    // A point of slack covers the rounding up to half-point pixels.
    EXPECT_NEAR(big->intrinsicContentSize().width, 2 * 78.08, 1);
    // The default is the system font, the bundled Inter-Regular at 17.
    auto plain = std::make_shared<ui::Label>();
    EXPECT_EQ(plain->font()->fontName(), "Inter-Regular");
    EXPECT_EQ(plain->font()->pointSize(), 17);
    EXPECT_EQ(ui::Font::boldSystemFont(14)->fontName(), "Inter-Bold");
}

TEST_F(LabelTest, LineBreaksCountOnlyWhenMoreThanOneLineIsAllowed) {
    ui::Screen::main().setScale(2);
    auto label = makeLabel("RETOUCH\nRETOUCH");
    // Under the default line limit, the text stays on one line: 19.5 points high at scale 2.
    const cg::Size one = label->intrinsicContentSize();
    EXPECT_EQ(one.height, 19.5);
    EXPECT_GT(one.width, 2 * 78);  // the break shows as a space
    label->setNumberOfLines(0);
    // Any limit above one lets both lines show: two 19.5-point lines, each one word wide.
    EXPECT_EQ(label->intrinsicContentSize(), (cg::Size{78.5, 39}));
    label->setNumberOfLines(3);
    EXPECT_EQ(label->intrinsicContentSize(), (cg::Size{78.5, 39}));
}

TEST_F(LabelTest, DrawsItsTextCentredVerticallyCutWithAnEllipsisOrWrapped) {
    ui::Screen::main().setScale(2);
    // Taller than its text: the ink sits around the middle.
    auto tall = makeLabel("RETOUCH", {0, 0, 120, 80});
    const Ink centred = inkOf(*tall);
    // The label is 80 high, far taller than one line, so the middle of the ink should sit near 40.
    EXPECT_NEAR((centred.top + centred.bottom) / 2, 40, 1.5);
    EXPECT_LT(centred.left, 2);
    EXPECT_NEAR(centred.right, 78, 2);

    // Narrower than its text: cut with an ellipsis, as "RET…" itself draws.
    const double cutWidth = makeLabel("RET…")->intrinsicContentSize().width + 3;
    auto cut = makeLabel("RETOUCH", {0, 0, cutWidth, 20});
    auto expected = makeLabel("RET…", {0, 0, cutWidth, 20});
    cut->layoutIfNeeded();
    expected->layoutIfNeeded();
    // Both labels are laid out at the same frame, so the snapshots must match pixel for pixel.
    EXPECT_EQ(qmtest::snapshot(*cut), qmtest::snapshot(*expected));

    // No line limit: the words wrap at the label's width onto two lines.
    auto wrapped = makeLabel("RETOUCH RETOUCH", {0, 0, 100, 80});
    wrapped->setNumberOfLines(0);
    const Ink twoLines = inkOf(*wrapped);
    // More than 30 points of ink means two lines; each line holds one word, so the ink ends before
    // 80.
    EXPECT_GT(twoLines.bottom - twoLines.top, 30);
    EXPECT_LT(twoLines.right, 80);
    EXPECT_NEAR((twoLines.top + twoLines.bottom) / 2, 40, 2);
}

TEST_F(LabelTest, DrawsInItsColourBlackUnlessSetAndTakesNoTouches) {
    ui::Screen::main().setScale(1);
    // Solid squares at bold 24 give fully opaque pixels, whose colour is the plain text colour
    // with no edge blending.
    auto label = makeLabel("■■■■", {0, 0, 100, 30});
    label->setFont(ui::Font::named("Inter-Bold", 24));
    // Lays out and snapshots again on each call, then returns the first fully opaque pixel in row
    // order, or an invalid QColor when there is none.
    const auto colourAtInk = [&] {
        label->layoutIfNeeded();
        const QImage image = qmtest::snapshot(*label).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y));
        return QColor();
    };
    EXPECT_EQ(colourAtInk(), QColor(Qt::black));
    label->setTextColor(ui::Color::red());
    EXPECT_EQ(colourAtInk(), QColor(Qt::red));

    auto parent = std::make_shared<ui::View>(cg::Rect{0, 0, 100, 30});
    parent->addSubview(label);
    // (10, 10) lies inside the label, yet the hit goes to its parent.
    EXPECT_EQ(parent->hitTest({10, 10}, nullptr), parent);
}

}  // namespace
