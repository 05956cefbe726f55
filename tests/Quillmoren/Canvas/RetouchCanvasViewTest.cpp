#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "RetouchTestSupport.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Window.h"

namespace {

using quillmoren::RetouchCanvasView;
using quillmoren::RetouchDisplayMode;
using quillmoren::RetouchRenderMode;

// The editor's side: the four reports as "undo 1", "erase 0", ... in order,
// and counts of the scroll and zoom reports.
class Editor : public quillmoren::RetouchCanvasViewDelegate {
public:
    std::vector<std::string> calls;
    int scrolls = 0, zooms = 0;
    void setUndoButtonEnabled(bool on) override { calls.push_back(std::string("undo ") + (on ? "1" : "0")); }
    void setRedoButtonEnabled(bool on) override { calls.push_back(std::string("redo ") + (on ? "1" : "0")); }
    void setRecoverButtonEnabled(bool on) override { calls.push_back(std::string("recover ") + (on ? "1" : "0")); }
    void setEraseButtonEnabled(bool on) override { calls.push_back(std::string("erase ") + (on ? "1" : "0")); }
    void retouchCanvasViewDidScroll() override { ++scrolls; }
    void retouchCanvasViewDidZoom() override { ++zooms; }
};

const std::vector<std::string> afterAStroke{"undo 1", "redo 0", "recover 1", "erase 1"};
const QColor dotColour(40, 30, 30), stripeColour(220, 30, 30);

// A 780 × 1000 photo: a fine two-tone checkerboard (so any resampling
// shows), a red stripe down its left edge, and two dark dots of radius 12
// pixels at (200, 500) and (580, 500). Fitted into the 390 × 600 canvas at
// 0.5, it shows at (0, 50, 390, 500): the dots at window (100, 300) and
// (290, 300).
QColor photoColour(std::size_t x, std::size_t y) {
    for (const double cx : {200.0, 580.0})
        if (std::hypot(x + 0.5 - cx, y + 0.5 - 500) < 12) return dotColour;
    if (x < 20) return stripeColour;
    return (x / 2 + y / 2) % 2 ? QColor(200, 170, 150) : QColor(184, 156, 136);
}

std::shared_ptr<ui::Image> dottedPhoto(std::size_t width = 780, std::size_t height = 1000) {
    return ui::Image::make(qmtest::painted(width, height, photoColour));
}

class RetouchCanvasViewTest : public qmtest::HarnessTest {
protected:
    void SetUp() override {
        canvas = RetouchCanvasView::make();
        canvas->setFrame({0, 0, 390, 600});
        window->addSubview(canvas);
        canvas->delegate = editor;
        // The editor's first values: a width slider of 30, an opacity of 100.
        canvas->renderMode = RetouchRenderMode::spotHeal;
        setWidthSlider(30);
        canvas->lineOpacity = 100;
        photo = dottedPhoto();
        canvas->setInputImage(photo);
        harness.runUntilIdle();
        editor->calls.clear();
        harness.clearLines();
    }

    void setWidthSlider(double value) {
        canvas->lineWidth = canvas->localLineWidth = value / 1.5;
        canvas->updatePathLineWidth();
    }
    // The editor's undo (-1) and redo (+1).
    void step(int by) {
        auto& view = *canvas->imageView;
        const auto next = view.currentCommandIndex + by;
        if (next < -1 || next >= static_cast<std::int64_t>(view.commands.size())) return;
        view.currentCommandIndex = next;
        view.redrawCommands();
        view.updateOutputImage();
        view.updateHistoryButtons();
    }
    // One finger down at the first point, through the others, up at the last
    // (window points; the second must be 10 points away for the stroke to
    // begin).
    void stroke(const std::vector<cg::Point>& points) {
        fingers.down(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) fingers.move(points[i]);
        fingers.up();
    }
    // A level stroke through dot A (window 100, 300), shifted by dx.
    void strokeAcrossDot(double dx = 0, double y = 300) {
        stroke({{75 + dx, y}, {90 + dx, y}, {100 + dx, y}, {110 + dx, y}, {120 + dx, y}});
    }

    std::size_t commandCount() const { return canvas->imageView->commands.size(); }
    QColor output(int x, int y) const { return qmtest::pixel(*canvas->imageView->outputImage->cgImage(), x, y); }
    // Where the replayed commands paint: the box of the command layer's
    // pixels that are not transparent, in photo pixels.
    cg::Rect paintedBox() const {
        const auto& contents = canvas->imageView->drawCommandLayer->contents();
        if (!contents) return cg::Rect::null();
        cg::Rect box = cg::Rect::null();
        for (std::size_t y = 0; y < contents->height(); ++y)
            for (std::size_t x = 0; x < contents->width(); ++x)
                if (contents->row(y)[x * 4 + 3] != 0)
                    box = box.unionWith(cg::Rect(static_cast<double>(x), static_cast<double>(y), 1, 1));
        return box;
    }
    bool loupeShown() const { return !canvas->mirrorBackgroundLayer->isHidden(); }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(cg::Rect{0, 0, 390, 600});
    std::shared_ptr<RetouchCanvasView> canvas;
    std::shared_ptr<Editor> editor = std::make_shared<Editor>();
    std::shared_ptr<ui::Image> photo;
    qmtest::TouchInjector fingers{*window};
};

TEST_F(RetouchCanvasViewTest, FitsThePhotoCentredInAZoomingScrollViewWithTheLoupeAtTheTopLeft) {
    const auto& scroll = *canvas->scrollView;
    EXPECT_EQ(scroll.frame(), (cg::Rect{0, 0, 390, 600}));
    EXPECT_EQ(scroll.backgroundColor(), ui::Color::black());
    EXPECT_EQ(scroll.minimumZoomScale(), 1);
    EXPECT_EQ(scroll.maximumZoomScale(), 5);
    EXPECT_FALSE(scroll.bounces());
    EXPECT_EQ(scroll.contentSize(), (cg::Size{390, 600}));
    EXPECT_EQ(scroll.contentInset(), ui::EdgeInsets::zero());
    EXPECT_EQ(canvas->panGestureRecognizer->view(), &scroll);

    // The photo's points scaled by min(600 / 1000, 390 / 780) = 0.5, centred.
    const auto& image = *canvas->imageView;
    EXPECT_EQ(image.bounds(), (cg::Rect{0, 0, 780, 1000}));
    EXPECT_EQ(image.frame(), (cg::Rect{0, 50, 390, 500}));
    EXPECT_EQ(canvas->pathView->frame(), (cg::Rect{0, 50, 390, 500}));
    EXPECT_FALSE(image.isUserInteractionEnabled());
    EXPECT_FALSE(canvas->containerView->isUserInteractionEnabled());

    // The band: the asset colour at 0.7, blurred by 9 at zoom 1, clipped.
    const auto& band = *canvas->pathView;
    EXPECT_EQ(band.strokeColor(), ui::AssetCatalog::color("app_phColor")->withAlphaComponent(0.7));
    EXPECT_EQ(band.blurRadius, 9);
    EXPECT_EQ(band.lineWidth(), 20);
    EXPECT_TRUE(band.clipsToBounds());

    EXPECT_EQ(canvas->mirrorRootLayer->frame(), (cg::Rect{12, 30, 140, 140}));
    EXPECT_EQ(canvas->mirrorRootLayer->superlayer(), canvas->layer().get());
    for (const auto& layer : {canvas->mirrorBackgroundLayer, canvas->mirrorContentLayer, canvas->mirrorTouchLayer})
        EXPECT_EQ(layer->frame(), (cg::Rect{0, 0, 140, 140}));
    const auto& body = *canvas->mirrorBackgroundLayer;
    EXPECT_TRUE(body.isHidden());
    EXPECT_EQ(body.borderWidth(), 2);
    EXPECT_EQ(body.cornerRadius(), 8);
    EXPECT_TRUE(body.masksToBounds());
}

TEST_F(RetouchCanvasViewTest, ATapOrAStrokeOffThePhotoRecordsNothing) {
    struct Case {
        const char* what;
        std::vector<cg::Point> points;
    };
    const Case cases[] = {
        // The stroke begins at its second point and ends there: one point, an empty path.
        {"one point", {{100, 300}, {112, 300}}},
        // The band lies in the black margin above the photo.
        {"above the photo", {{80, 20}, {100, 20}, {200, 22}, {300, 20}}},
        {"below the photo", {{80, 590}, {100, 590}, {300, 595}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stroke(c.points);
        EXPECT_EQ(commandCount(), 0u);
        EXPECT_TRUE(editor->calls.empty());
        EXPECT_FALSE(loupeShown());
        EXPECT_TRUE(canvas->pathPoints.empty());
        EXPECT_TRUE(canvas->pathView->path()->isEmpty());
    }
}

TEST_F(RetouchCanvasViewTest, AHealRecordsOnePatchOverItsOutlinesBoxOnWholePixelsAndChangesNothingOffTheStroke) {
    // A level stroke at window y 300.3: photo y 500.6, x 180.6 to 240.6, 40
    // pixels wide. Its outline's box (160.6, 480.6, 100, 40) goes out to
    // whole pixels.
    stroke({{75.3, 300.3}, {90.3, 300.3}, {100.3, 300.3}, {110.3, 300.3}, {120.3, 300.3}});
    ASSERT_EQ(commandCount(), 1u);
    EXPECT_EQ(canvas->imageView->currentCommandIndex, 0);
    EXPECT_EQ(editor->calls, afterAStroke);
    EXPECT_EQ(paintedBox(), (cg::Rect{160, 480, 101, 41}));

    // The dot under the stroke is lightened; every pixel farther from the
    // stroke than its half width (and a pixel of antialiasing) is the
    // photo's, checkerboard included: the patch was not resampled.
    EXPECT_GT(output(200, 500).red(), dotColour.red() + 20);
    const auto& out = *canvas->imageView->outputImage->cgImage();
    const auto& original = *photo->cgImage();
    int changedOffTheStroke = 0;
    for (std::size_t y = 470; y < 532; ++y)
        for (std::size_t x = 150; x < 272; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double along = std::clamp(px, 180.6, 240.6);
            if (std::hypot(px - along, py - 500.6) <= 21.5) continue;
            changedOffTheStroke += std::memcmp(out.row(y) + x * 4, original.row(y) + x * 4, 4) != 0;
        }
    EXPECT_EQ(changedOffTheStroke, 0);

    // Near the photo's top left corner the box is clipped to the photo:
    // photo x 60 to 100 at y 10, 40 wide.
    step(-1);
    stroke({{15, 55}, {30, 55}, {40, 55}, {50, 55}});
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_EQ(paintedBox(), (cg::Rect{40, 0, 80, 30}));
}

TEST_F(RetouchCanvasViewTest, TheHealsOpacityScalesHowMuchTheDotLightens) {
    const int dot = output(200, 500).red();
    ASSERT_EQ(dot, dotColour.red());
    int full = 0;
    for (const double opacity : {100.0, 50.0, 0.0}) {
        SCOPED_TRACE(opacity);
        canvas->lineOpacity = opacity;
        strokeAcrossDot();
        ASSERT_EQ(commandCount(), 1u);
        const int lift = output(200, 500).red() - dot;
        if (opacity == 100) full = lift;
        EXPECT_NEAR(lift, full * opacity / 100, 1);
        step(-1);
    }
    EXPECT_GT(full, 30);
    const auto& lines = harness.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "blend opacity = 0.0"), lines.end());
}

TEST_F(RetouchCanvasViewTest, ASecondFingerEndsAndAppliesTheStrokeThenThePinchZooms) {
    fingers.down({80, 300});
    fingers.move({100, 300});
    fingers.move({120, 300});
    EXPECT_TRUE(loupeShown());
    fingers.down({250, 300}, 1);
    // The stroke was applied when the second finger joined.
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_FALSE(loupeShown());
    EXPECT_TRUE(canvas->pathPoints.empty());
    fingers.move({300, 300}, 1);
    fingers.move({340, 300}, 1);
    fingers.up(1);
    fingers.up();
    EXPECT_GT(canvas->scrollView->zoomScale(), 1.2);
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_GT(editor->zooms, 0);

    // Two fingers from the start never begin a stroke, even dragged together.
    editor->calls.clear();
    fingers.pinchDown({200, 300}, 100);
    fingers.pinchMove({200, 320}, 100, 1);  // both 20 points down, as far apart
    EXPECT_FALSE(loupeShown());
    fingers.pinchMove({200, 360}, 100, 2);
    fingers.pinchUp();
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_TRUE(editor->calls.empty());
}

TEST_F(RetouchCanvasViewTest, TheLoupeMovesToTheOtherTopCornerWhileTheFingerIsOverIt) {
    const cg::Rect left{12, 30, 140, 140}, right{238, 30, 140, 140};  // 390 - 140 - 12 = 238
    const auto& root = *canvas->mirrorRootLayer;
    fingers.down({100, 330});
    fingers.move({100, 300});  // begins away from both corners: it stays
    EXPECT_EQ(canvas->lastMirrorFrame, left);

    struct Case {
        const char* what;
        cg::Point finger;
        cg::Rect frame;
    };
    const Case cases[] = {
        {"over the left loupe", {100, 150}, right},
        {"elsewhere", {200, 320}, right},
        {"over the right loupe", {300, 100}, left},
        {"elsewhere again", {100, 400}, left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cg::Rect from = root.frame();
        fingers.move(c.finger);
        EXPECT_EQ(canvas->lastMirrorFrame, c.frame);
        EXPECT_EQ(root.frame(), c.frame);
        // A move is shown over 0.3 seconds.
        harness.advance(0.15);
        const double shownX = root.presentation()->frame().origin.x;
        if (from != c.frame) {
            EXPECT_GT(std::fabs(shownX - from.origin.x), 1);
            EXPECT_GT(std::fabs(shownX - c.frame.origin.x), 1);
        } else {
            EXPECT_EQ(shownX, from.origin.x);
        }
        harness.advance(0.2);
        EXPECT_EQ(root.presentation()->frame(), c.frame);
    }
    fingers.up();

    // The side chosen stays for the next stroke; one that begins over the
    // loupe moves it at once.
    EXPECT_EQ(root.frame(), left);
    fingers.down({60, 120});
    fingers.move({80, 120});
    EXPECT_EQ(root.frame(), right);
    EXPECT_EQ(root.presentation()->frame(), right);
    fingers.up();
}

TEST_F(RetouchCanvasViewTest, AtThePhotosEdgeTheLoupeWindowStopsWhileTheDotFollowsTheFinger) {
    canvas->renderMode = RetouchRenderMode::none;
    const auto whiteAt = [&](int x, int y) {
        const QColor c = qmtest::pixel(*canvas->mirrorContentLayer->contents(), x, y);
        return c.red() > 230 && c.green() > 230 && c.blue() > 230;
    };
    // In the middle of the photo the finger is the window's centre.
    fingers.down({195, 330});
    fingers.move({195, 300});
    ASSERT_TRUE(canvas->mirrorContentLayer->contents());
    EXPECT_EQ(canvas->mirrorContentLayer->contents()->width(), 140u);
    EXPECT_TRUE(whiteAt(70, 70));
    // Five points from the photo's left edge: the window stops at the edge,
    // showing the red stripe in its first ten columns, and the dot is drawn
    // five pixels in.
    fingers.move({5, 300});
    const QColor edge = qmtest::pixel(*canvas->mirrorContentLayer->contents(), 3, 30);
    EXPECT_GT(edge.red(), 180);
    EXPECT_LT(edge.green(), 80);
    EXPECT_TRUE(whiteAt(5, 70));
    EXPECT_FALSE(whiteAt(70, 70));
    EXPECT_FALSE(canvas->mirrorRootLayer->isHidden());

    // Off the displayed photo the loupe is hidden and keeps its picture.
    const auto before = canvas->mirrorContentLayer->contents();
    fingers.move({100, 30});
    EXPECT_TRUE(canvas->mirrorRootLayer->isHidden());
    EXPECT_EQ(canvas->mirrorContentLayer->contents(), before);
    fingers.move({100, 200});
    EXPECT_FALSE(canvas->mirrorRootLayer->isHidden());
    fingers.up();
    EXPECT_EQ(commandCount(), 0u);
}

TEST_F(RetouchCanvasViewTest, ZoomingKeepsTheBandsWidthAndSoftnessOnScreen) {
    struct Case {
        double zoom, blur, width;
        const char* line;
    };
    for (const Case& c : {Case{5, 1.8, 4, "zoomScale: 5.0"}, Case{2.5, 3.6, 8, "zoomScale: 2.5"},
                          Case{1, 9, 20, "zoomScale: 1.0"}}) {
        SCOPED_TRACE(c.zoom);
        canvas->scrollView->setZoomScale(c.zoom);
        EXPECT_DOUBLE_EQ(canvas->pathView->blurRadius, c.blur);
        EXPECT_DOUBLE_EQ(canvas->pathView->lineWidth(), c.width);
        EXPECT_EQ(harness.lines().back(), c.line);
    }
    EXPECT_EQ(editor->zooms, 3);
    // The content stays centred; it never is smaller than the canvas.
    EXPECT_EQ(canvas->scrollView->contentInset(), ui::EdgeInsets::zero());

    // Before the editor gives a width nothing changes and nothing is printed.
    harness.clearLines();
    auto fresh = RetouchCanvasView::make(cg::Rect{0, 0, 390, 600});
    fresh->scrollView->setZoomScale(4);
    EXPECT_EQ(fresh->pathView->blurRadius, 9);
    EXPECT_TRUE(harness.lines().empty());
}

TEST_F(RetouchCanvasViewTest, AnEraseWithNoCommandsChangesNothing) {
    canvas->renderMode = RetouchRenderMode::erase;
    fingers.down({75, 300});
    fingers.move({90, 300});
    fingers.move({110, 300});
    EXPECT_TRUE(canvas->imageView->drawCommandLayer->mask());  // the preview
    fingers.up();
    EXPECT_EQ(commandCount(), 0u);
    EXPECT_TRUE(editor->calls.empty());
    EXPECT_FALSE(canvas->imageView->drawCommandLayer->mask());
    EXPECT_EQ(canvas->imageView->outputImage, photo);
}

TEST_F(RetouchCanvasViewTest, AnEraseUncoversThePhotoAlongItsStrokePreviewedWhileTheFingerMoves) {
    strokeAcrossDot();
    const QColor healed = output(200, 506);
    ASSERT_NE(healed, dotColour);
    // A narrow erase along the dot's upper half: photo y 486, 26.7 wide.
    canvas->renderMode = RetouchRenderMode::erase;
    setWidthSlider(20);
    fingers.down({75, 293});
    fingers.move({90, 293});
    fingers.move({120, 293});
    const auto& mask = canvas->imageView->drawCommandLayer->mask();
    ASSERT_TRUE(mask);
    EXPECT_EQ(qmtest::pixel(*mask->contents(), 200, 486).alpha(), 0);
    EXPECT_EQ(qmtest::pixel(*mask->contents(), 200, 510).alpha(), 255);
    fingers.up();
    EXPECT_FALSE(canvas->imageView->drawCommandLayer->mask());
    EXPECT_EQ(commandCount(), 2u);
    EXPECT_EQ(editor->calls.size(), 8u);
    EXPECT_TRUE(qmtest::near(output(200, 490), dotColour));
    EXPECT_EQ(output(200, 506), healed);
}

TEST_F(RetouchCanvasViewTest, NoneSmoothAndWhitenRecordNothingOnlySmoothAndWhitenDrawTheBand) {
    struct Case {
        RetouchRenderMode mode;
        bool band;
    };
    for (const Case& c : {Case{RetouchRenderMode::none, false}, Case{RetouchRenderMode::smooth, true},
                          Case{RetouchRenderMode::whiten, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        canvas->renderMode = c.mode;
        canvas->pathView->setPath(std::nullopt);
        canvas->mirrorRootLayer->setFrame({12, 30, 140, 140});
        canvas->lastMirrorFrame.reset();
        fingers.down({100, 330});
        fingers.move({100, 300});
        fingers.move({100, 150});  // over the loupe: it moves
        harness.runUntilIdle();
        EXPECT_EQ(canvas->pathView->path().has_value(), c.band);
        const auto& band = canvas->pathView->layer()->contents();
        ASSERT_TRUE(band);
        const bool drawn = std::any_of(band->data().begin(), band->data().end(), [](std::uint8_t b) { return b; });
        EXPECT_EQ(drawn, c.band);
        EXPECT_EQ(canvas->mirrorRootLayer->frame(), (cg::Rect{238, 30, 140, 140}));
        fingers.up();
        EXPECT_EQ(commandCount(), 0u);
        EXPECT_TRUE(editor->calls.empty());
        EXPECT_TRUE(canvas->pathView->path()->isEmpty());
    }
}

TEST_F(RetouchCanvasViewTest, CompareShowsThePhotoAloneAndAnUndoMeanwhileKeepsTheRestOfTheRetouch) {
    strokeAcrossDot();
    strokeAcrossDot(190);
    ASSERT_EQ(commandCount(), 2u);
    const QColor healedA = output(200, 500), healedB = output(580, 500);
    ASSERT_NE(healedB, dotColour);

    canvas->setDisplayMode(RetouchDisplayMode::original);
    EXPECT_TRUE(canvas->imageView->drawCommandLayer->isHidden());
    EXPECT_EQ(canvas->imageView->displayMode, RetouchDisplayMode::original);
    const QImage shown = window->snapshot();
    EXPECT_TRUE(qmtest::near(shown.pixelColor(870, 900), dotColour, 4));  // dot B on screen, at scale 3
    EXPECT_EQ(output(580, 500), healedB);
    EXPECT_EQ(commandCount(), 2u);

    // The editor's undo while compare is held: only dot B's heal goes.
    step(-1);
    EXPECT_EQ(output(200, 500), healedA);
    EXPECT_TRUE(qmtest::near(output(580, 500), dotColour));

    canvas->setDisplayMode(RetouchDisplayMode::current);
    EXPECT_FALSE(canvas->imageView->drawCommandLayer->isHidden());
    EXPECT_FALSE(qmtest::near(window->snapshot().pixelColor(300, 900), dotColour, 4));  // dot A healed on screen
}

TEST_F(RetouchCanvasViewTest, ANewPhotoStartsAFreshRetouchAndOneOfAnotherSizeIsFittedAnew) {
    strokeAcrossDot();
    ASSERT_EQ(commandCount(), 1u);
    editor->calls.clear();

    const auto second = dottedPhoto();
    canvas->setInputImage(second);
    const auto& image = *canvas->imageView;
    EXPECT_TRUE(image.commands.empty());
    EXPECT_EQ(image.currentCommandIndex, -1);
    EXPECT_FALSE(image.drawCommandLayer->contents());
    EXPECT_FALSE(image.drawCommandLayer->mask());
    EXPECT_FALSE(image.outputMirrorCGImage);
    EXPECT_EQ(image.outputImage, second);
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"erase 0"}));
    harness.runUntilIdle();
    EXPECT_TRUE(qmtest::near(window->snapshot().pixelColor(300, 900), dotColour, 4));  // no stale patch

    // Another size, while zoomed in: back to zoom 1, then fitted at
    // min(600 / 600, 390 / 600) = 0.65.
    canvas->scrollView->setZoomScale(3);
    harness.clearLines();
    const int zooms = editor->zooms;
    canvas->setInputImage(dottedPhoto(600, 600));
    EXPECT_EQ(canvas->scrollView->zoomScale(), 1);
    EXPECT_EQ(editor->zooms, zooms + 1);
    EXPECT_EQ(harness.lines(), (std::vector<std::string>{"zoomScale: 1.0"}));
    EXPECT_EQ(image.bounds(), (cg::Rect{0, 0, 600, 600}));
    EXPECT_EQ(image.frame(), (cg::Rect{0, 105, 390, 390}));
    EXPECT_EQ(canvas->pathView->frame(), (cg::Rect{0, 105, 390, 390}));
    // A heal there records a patch on the new photo's pixels.
    stroke({{75, 300}, {90, 300}, {120, 300}});
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_EQ(canvas->imageView->outputImage->cgImage()->width(), 600u);
}

TEST_F(RetouchCanvasViewTest, AResizedCanvasFitsThePhotoAnewAtZoomOneAndKeepsTheRetouch) {
    strokeAcrossDot();
    ASSERT_EQ(commandCount(), 1u);
    canvas->scrollView->setZoomScale(3);

    // 600 × 700: min(700 / 1000, 600 / 780) = 0.7, centred across.
    canvas->setFrame({0, 0, 600, 700});
    canvas->layoutIfNeeded();
    EXPECT_EQ(canvas->scrollView->zoomScale(), 1);
    EXPECT_EQ(canvas->scrollView->contentSize(), (cg::Size{600, 700}));
    qmtest::expectNear(canvas->imageView->frame(), {27, 0, 546, 700});
    qmtest::expectNear(canvas->pathView->frame(), {27, 0, 546, 700});
    EXPECT_EQ(commandCount(), 1u);
}

TEST_F(RetouchCanvasViewTest, AFitAtZeroSizeWaitsUntilTheCanvasHasASize) {
    auto unsized = RetouchCanvasView::make();
    window->addSubview(unsized);
    unsized->setInputImage(dottedPhoto());
    EXPECT_FALSE(unsized->didSetupInitialLayout);
    EXPECT_EQ(unsized->imageView->bounds(), cg::Rect::zero());
    harness.runUntilIdle();

    unsized->setFrame({0, 0, 390, 600});
    unsized->layoutIfNeeded();
    EXPECT_TRUE(unsized->didSetupInitialLayout);
    EXPECT_EQ(unsized->imageView->frame(), (cg::Rect{0, 50, 390, 500}));
    EXPECT_EQ(unsized->pathView->frame(), (cg::Rect{0, 50, 390, 500}));
    // The photo's layers take the new bounds at once, without sliding there.
    EXPECT_FALSE(unsized->imageView->contentLayer->hasRunningAnimations());
    EXPECT_EQ(unsized->imageView->backgroundLayer->presentation()->frame(), (cg::Rect{0, 0, 780, 1000}));
}

TEST_F(RetouchCanvasViewTest, WithoutAPhotoOrItsBitmapStrokesRecordNothing) {
    struct Case {
        const char* what;
        std::shared_ptr<ui::Image> photo;
        RetouchRenderMode mode;
    };
    const Case cases[] = {
        {"no photo, heal", nullptr, RetouchRenderMode::spotHeal},
        {"no photo, erase", nullptr, RetouchRenderMode::erase},
        {"no bitmap, heal", ui::Image::makeWithoutBitmap({780, 1000}), RetouchRenderMode::spotHeal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bare = RetouchCanvasView::make(cg::Rect{0, 0, 390, 600});
        window->addSubview(bare);
        auto recorder = std::make_shared<Editor>();
        bare->delegate = recorder;
        bare->renderMode = c.mode;
        bare->lineWidth = bare->localLineWidth = 20;
        if (c.photo) bare->setInputImage(c.photo);
        recorder->calls.clear();
        fingers.down({75, 300});
        fingers.move({90, 300});
        fingers.move({120, 300});
        EXPECT_FALSE(bare->mirrorBackgroundLayer->isHidden());
        fingers.up();
        EXPECT_TRUE(bare->mirrorBackgroundLayer->isHidden());
        EXPECT_TRUE(bare->imageView->commands.empty());
        EXPECT_TRUE(recorder->calls.empty());
        bare->removeFromSuperview();
    }
}

TEST_F(RetouchCanvasViewTest, TheWidestBrushHealsWithinThePhotoAtZoomOneAndFive) {
    setWidthSlider(100);  // 66.7 points
    struct Case {
        double zoom;
        std::vector<cg::Point> points;
    };
    const Case cases[] = {
        {1, {{15, 55}, {30, 55}, {60, 60}}},      // at the top left corner
        {5, {{180, 300}, {195, 300}, {215, 305}}},  // about the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        canvas->scrollView->setZoomScale(c.zoom);
        stroke(c.points);
        ASSERT_EQ(commandCount(), 1u);
        const cg::Rect box = paintedBox();
        EXPECT_TRUE((cg::Rect{0, 0, 780, 1000}).contains(box));
        EXPECT_EQ(box, box.integral());
        step(-1);
    }
}

TEST(RetouchCanvasViewDeathTest, BuildingFromAnArchiveStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RetouchCanvasView{ns::Coder()}, "Fatal error: init\\(coder:\\) has not been implemented");
}

}  // namespace
