// The four kinds of frame of the self-drawing renderers, case by case; each
// failing case is followed by a frame that must not block.
#include <algorithm>
#include <functional>

#include "Quillmoren/Canvas/SelfDrawing/CanvasRendererController.h"
#include "Quillmoren/Resources/Shaders/MoveWarp.h"
#include "platform/testing/DrawableHold.h"
#include "platform/testing/PassLog.h"
#include "tests/Quillmoren/Canvas/SelfDrawingTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using SelfDrawingFramesTest = SelfDrawingTest;

// ---- Plain frames ----

struct PlainKind {
    const char* name;
    // Builds the renderer through the fixture's make, which ties it to the fixture's view and
    // source.
    std::function<std::shared_ptr<Renderer>()> make;
};

TEST_F(SelfDrawingFramesTest, APlainFramePresentsTheTextureUprightOrTheClearColour) {
    const PlainKind kinds[] = {
        {"Renderer", [&] { return make<Renderer>(); }},
        {"HipsRenderer", [&] { return make<HipsRenderer>(); }},
        {"WaisRenderer", [&] { return make<WaisRenderer>(); }},
        {"EyeColorRenderer", [&] { return make<EyeColorRenderer>(); }},
        {"WhitenRenderer", [&] { return make<WhitenRenderer>(); }},
        {"DarkcircleRenderer", [&] { return make<DarkcircleRenderer>(); }},
        {"SpotHealRenderer", [&] { return make<SpotHealRenderer>(); }},
        {"SmoothRenderer", [&] { return make<SmoothRenderer>(); }},
        {"DetailsRenderer", [&] { return make<DetailsRenderer>(); }},
    };
    const Bytes picture = noisePicture(width, height);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto renderer = kind.make();
        qmtest::PassLog log(renderer->commandQueue);
        const std::size_t before = presents();

        // With no data source the frame still presents, showing only the clear colour.
        renderer->dataSource.reset();  // no data source
        frame();
        EXPECT_EQ(presented(), filled(width * height, 255, 0, 0)) << "the clear colour";
        renderer->dataSource = source;
        // A source that has no texture also gives the clear colour.
        source->current = nullptr;  // a data source without a texture
        frame();
        EXPECT_EQ(presented(), filled(width * height, 255, 0, 0));
        // Neither of the first two frames recorded a pass.
        EXPECT_TRUE(log.steps().empty());  // nothing drawn

        source->current = texture(picture);
        frame();
        // The presented rows come out in reverse of the texture's row order, which is upright, and
        // they cover the whole drawable.
        EXPECT_EQ(presented(), rowsReversed(picture, width, height)) << "upright, filling the drawable";
        // All three frames presented and committed, the two without a picture too.
        EXPECT_EQ(presents() - before, 3u);
        EXPECT_EQ(log.commitCount(), 3u);
        // The semaphore is back at 1 after every frame, so the next frame's wait cannot hang.
        EXPECT_EQ(renderer->semaphore.value(), 1);  // untouched
    }
}

// ---- Single-change frames ----

struct SingleChangeKind {
    const char* name;
    // The fragment function whose pass the renderer must record, and the one hidden from the
    // library in the last step.
    const char* function;
    // Makes the renderer (without `hidden`), its values neutral.
    std::function<std::shared_ptr<SingleChangeRenderer>(const std::set<std::string>& hidden)> make;
    // Gives it values that change the picture.
    std::function<void(SingleChangeRenderer&)> change;
};

// An unchecked cast: each kind's change must match the renderer its make builds.
template <class R>
R& as(SingleChangeRenderer& renderer) {
    return static_cast<R&>(renderer);
}

TEST_F(SelfDrawingFramesTest, ASingleChangeFrameDrawsOnceForEachChangeAndNeverWithSomethingMissing) {
    const SingleChangeKind kinds[] = {
        {"brightness", "view_brightness_fragment", [&](auto& h) { return make<BrightnessRenderer>(h); },
         [](auto& r) { as<BrightnessRenderer>(r).value = 1.1; }},
        {"contrast", "view_contrast_fragment", [&](auto& h) { return make<ContrastRenderer>(h); },
         [](auto& r) { as<ContrastRenderer>(r).value = 1.5; }},
        {"saturation", "view_saturation_fragment", [&](auto& h) { return make<SaturationRenderer>(h); },
         [](auto& r) { as<SaturationRenderer>(r).value = 0; }},
        {"shadows", "view_shadows_fragment", [&](auto& h) { return make<ShadowsRenderer>(h); },
         [](auto& r) { as<ShadowsRenderer>(r).value = 0.5; }},
        {"highlights", "view_highlights_fragment", [&](auto& h) { return make<HighlightsRenderer>(h); },
         [](auto& r) { as<HighlightsRenderer>(r).value = -0.5; }},
        {"adjust", "view_adjust_fragment", [&](auto& h) { return make<AdjustRenderer>(h); },
         [](auto& r) { as<AdjustRenderer>(r)._contrastFactor = 1.5; }},
        {"head", "view_head_fragment", [&](auto& h) { return make<HeadRenderer>(h); },
         [](auto& r) {
             auto& head = as<HeadRenderer>(r);
             head.touchPoint = {0.5, 0.5};
             head.touchRadius = 0.3;
             head.strength = 0.4;
         }},
    };
    const Bytes picture = noisePicture(width, height, 7);
    const Bytes plain = rowsReversed(picture, width, height);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // An empty hidden set gives a library with every function.
        auto renderer = kind.make({});
        qmtest::PassLog log(renderer->commandQueue);
        source->current = texture(picture);
        source->asks = 0;
        std::size_t shown = presents();
        // Nothing presented, nothing committed, and the semaphore back at 1.
        const auto expectNothing = [&](const char* why) {
            EXPECT_EQ(presents(), shown) << why;
            EXPECT_EQ(log.commitCount(), 0u) << why;
            EXPECT_EQ(renderer->semaphore.value(), 1) << why;
        };

        // Without hasChanges the frame neither takes a drawable nor asks the source.
        frame();  // no changes: no drawable, no texture asked for
        expectNothing("without changes");
        EXPECT_EQ(source->asks, 0);

        // Neutral values: the plain frame's pixels exactly, once.
        renderer->hasChanges = true;
        // Neutral values must reproduce the plain frame byte for byte, and the frame clears
        // hasChanges.
        frame();
        EXPECT_FALSE(renderer->hasChanges) << "false when the frame returns";
        EXPECT_EQ(presents(), shown + 1);
        EXPECT_EQ(presented(), plain);
        EXPECT_EQ(source->asks, 1);
        // hasChanges is already false, so this frame draws nothing.
        frame();  // the next frame presents nothing
        EXPECT_EQ(presents(), shown + 1);
        ASSERT_EQ(log.commitCount(), 1u);
        EXPECT_EQ(log.steps().at(0).fragmentFunction, kind.function);
        log.clear();
        shown = presents();

        // No texture: nothing presented or committed, and the next frame runs.
        source->current = nullptr;
        // Without a texture hasChanges stays true, so the change is kept for a frame that has one.
        renderer->hasChanges = true;
        frame();
        expectNothing("without a texture");
        EXPECT_TRUE(renderer->hasChanges);
        source->current = texture(picture);
        // The frame below draws the changed values and must differ from the plain picture.
        kind.change(*renderer);
        frame();
        EXPECT_EQ(presents(), shown + 1);
        EXPECT_NE(presented(), plain) << "the effect shows";
        log.clear();
        shown = presents();

        // A library without the effect's function.
        renderer = kind.make({kind.function});
        renderer->hasChanges = true;
        qmtest::PassLog missing(renderer->commandQueue);
        frame();
        EXPECT_EQ(presents(), shown);
        EXPECT_EQ(missing.commitCount(), 0u);
        EXPECT_EQ(renderer->semaphore.value(), 1);
        // Would hang if the failed frame had kept the semaphore.
        frame();  // does not block
    }
}

// ---- Brush frames ----

TEST_F(SelfDrawingFramesTest, ABrushFrameDrawsItsEffectOnlyWhenAskedAndNothingWithoutATexture) {
    const struct {
        const char* name;
        const char* function;
        std::function<std::shared_ptr<BrushRenderer>()> make;
    } kinds[] = {
        {"grow", "view_grow_fragment", [&] { return make<GrowRenderer>(); }},
        {"shrink", "view_shrink_fragment", [&] { return make<ShrinkRenderer>(); }},
    };
    const Bytes picture = noisePicture(width, height, 3);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto renderer = kind.make();
        renderer->touchPoint = {0.5, 0.5};
        renderer->touchRadius = 0.4;
        renderer->strength = 1;
        qmtest::PassLog log(renderer->commandQueue);
        source->current = texture(picture);
        const std::size_t before = presents();

        // Without shouldApplyEffect the brush renderer draws only the plain texture pass.
        frame();
        EXPECT_EQ(presented(), rowsReversed(picture, width, height)) << "the plain pass";
        renderer->shouldApplyEffect = true;
        frame();
        EXPECT_NE(presented(), rowsReversed(picture, width, height)) << "the effect pass";
        const auto steps = log.steps();
        // Two frames, one pass each: the plain pass, then the effect.
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].fragmentFunction, "view_texture_fragment");
        EXPECT_EQ(steps[1].fragmentFunction, kind.function);
        EXPECT_EQ(presents() - before, 2u);

        // Without a texture nothing is presented or committed, and the semaphore is still
        // released.
        source->current = nullptr;
        frame();
        EXPECT_EQ(presents() - before, 2u) << "nothing presented without a texture";
        EXPECT_EQ(log.commitCount(), 2u);
        EXPECT_EQ(renderer->semaphore.value(), 1);
        source->current = texture(picture);
        // Must not block, and presents again.
        frame();  // does not block
        EXPECT_EQ(presents() - before, 3u);
    }
}

// ---- Move frames ----

class MoveFrameTest : public SelfDrawingTest {
protected:
    // Black on the left half, white on the right: a push to the right
    // carries black into the right half. The first row (the image's bottom)
    // is red, to tell the rows' order.
    static Bytes halves(std::size_t w, std::size_t h) {
        Bytes picture(w * h * 4);
        // Four bytes a pixel; the channel at index 3 is always 255, and the other three are 255
        // only from column w / 2 on.
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) picture[(y * w + x) * 4 + c] = (x >= w / 2 || c == 3) ? 255 : 0;
        // Overwrites the first row with filled(w, 0, 0, 255), the red row that shows whether the
        // rows keep their order.
        const Bytes red = filled(w, 0, 0, 255);
        std::copy(red.begin(), red.end(), picture.begin());
        return picture;
    }
    // Dark pixels of the middle row of `picture`.
    static int darkInMiddleRow(const Bytes& picture) {
        int dark = 0;
        // Counts the middle row's pixels whose byte at index 1 is below 128.
        for (std::size_t x = 0; x < width; ++x) dark += picture[((height / 2) * width + x) * 4 + 1] < 128 ? 1 : 0;
        return dark;
    }
    void push(MoveRenderer& renderer) {
        renderer.touchPoint = {0.5, 0.5};
        renderer.touchRadius = 0.5;
        // Width over height, so the round brush stays round on a picture that is not square.
        renderer.aspectRatio = float(width) / float(height);
        // Pushes 0.15 of the width to the right, from the centre, with a radius of half the
        // picture.
        renderer._translation = {0.15, 0};
        renderer.hasChanges = true;
    }
    // Each test starts with a fresh move renderer bound to the fixture.
    std::shared_ptr<MoveRenderer> renderer = make<MoveRenderer>();
};

TEST_F(MoveFrameTest, TheFirstFrameShowsACopyOfTheSourceAndMovesAccumulate) {
    const Bytes picture = halves(width, height);
    source->current = texture(picture);
    // With no change pending, the first frame copies the source into finalTexture and presents it.
    frame();
    ASSERT_TRUE(renderer->finalTexture && renderer->bufferTexture);
    EXPECT_EQ(qmtest::textureBytes(*renderer->finalTexture), picture);
    EXPECT_EQ(presented(), rowsReversed(picture, width, height));
    // bufferTexture is only read by shaders; finalTexture is also rendered into.
    EXPECT_EQ(renderer->bufferTexture->usage(), mtl::TextureUsage::shaderRead);
    EXPECT_EQ(renderer->finalTexture->usage(), mtl::TextureUsage::shaderRead | mtl::TextureUsage::renderTarget);

    int dark = darkInMiddleRow(picture);
    Bytes previous = picture;
    for (int move = 1; move <= 2; ++move) {
        SCOPED_TRACE(move);
        push(*renderer);
        frame();
        EXPECT_FALSE(renderer->hasChanges);
        // The translation is reset to zero, so each push adds a fresh 0.15 instead of replaying
        // the total.
        EXPECT_EQ(renderer->_translation, (cg::Point{0, 0}));
        // The pass read the previous result and wrote the next.
        EXPECT_EQ(qmtest::textureBytes(*renderer->bufferTexture), previous);
        // bufferTexture holds the previous result, so each move warps what the last one left, and
        // the dark count must grow.
        const Bytes result = qmtest::textureBytes(*renderer->finalTexture);
        EXPECT_GT(darkInMiddleRow(result), dark) << "the black half pushed further right";
        // The first row stays red: the move pass does not flip rows.
        EXPECT_EQ(Bytes(result.begin(), result.begin() + width * 4), filled(width, 0, 0, 255))
            << "the rows keep their order";
        EXPECT_EQ(presented(), rowsReversed(result, width, height));
        dark = darkInMiddleRow(result);
        previous = result;
    }
    EXPECT_EQ(renderer->semaphore.value(), 1);
}

TEST_F(MoveFrameTest, TheTexturesKeepTheirFirstSizeAndAFrameWithoutDrawableStillMoves) {
    source->current = texture(halves(width, height));
    frame();
    // The source changes to 6 × 4, but the textures keep the size of the first frame.
    source->current = texture(noisePicture(6, 4), 6, 4);
    push(*renderer);
    frame();
    EXPECT_EQ(renderer->finalTexture->width(), width);
    EXPECT_EQ(renderer->bufferTexture->height(), height);

    const Bytes before = qmtest::textureBytes(*renderer->finalTexture);
    const std::size_t shown = presents();
    {
        // While the hold lasts the frame gets no drawable: it presents nothing, but the move must
        // still reach finalTexture.
        qmtest::DrawableHold hold(*view->metalLayer());
        push(*renderer);
        frame();
    }
    EXPECT_EQ(presents(), shown);
    EXPECT_NE(qmtest::textureBytes(*renderer->finalTexture), before) << "the move reached the final texture";
    EXPECT_FALSE(renderer->hasChanges);
    EXPECT_EQ(renderer->semaphore.value(), 1);
    // Once the hold ends, the next frame presents.
    frame();  // does not block
    EXPECT_EQ(presents(), shown + 1);

    // Without a source: nothing, and the semaphore back.
    source->current = nullptr;
    // Without a source texture the frame presents nothing and releases the semaphore.
    frame();
    EXPECT_EQ(presents(), shown + 1);
    EXPECT_EQ(renderer->semaphore.value(), 1);
}

// The pass copies what lies beyond the brush and warps only what it reaches;
// the picture must be the warp's over every pixel, wherever the brush lies
// (across an edge too), and a brush without reach moves nothing.
TEST_F(MoveFrameTest, TheMovedPictureIsTheWarpOfEveryPixel) {
    // A size unlike the fixture's, so the test cannot rely on square or fixture-sized textures.
    constexpr int w = 64, h = 40;
    const Bytes picture = noisePicture(w, h, 5);
    const struct {
        const char* name;
        cg::Point point;
        double radius;
        cg::Point translation;
    } cases[] = {
        {"inside", {0.5, 0.5}, 0.3, {0.05, -0.04}},
        {"across the left and top edges", {0.02, 0.05}, 0.4, {-0.06, 0.03}},
        {"wider than the picture", {0.5, 0.5}, 3, {0.01, 0.01}},
        {"no reach", {0.5, 0.5}, 0, {0.3, 0.3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh renderer per case, so its textures take this case's w × h from its first frame.
        renderer = make<MoveRenderer>();
        source->current = texture(picture, w, h);
        frame();
        renderer->touchPoint = c.point;
        renderer->touchRadius = c.radius;
        renderer->aspectRatio = float(w) / float(h);
        renderer->_translation = c.translation;
        renderer->hasChanges = true;
        frame();

        // Target row r reads the source's row h − 1 − r when nothing moves.
        const qmshaders::MoveUniforms uniforms{{float(c.point.x), float(c.point.y)}, float(c.radius),
                                               {float(c.translation.x), float(c.translation.y)}, true,
                                               float(w) / float(h)};
        // The reference warp is built from the same point, radius, translation, flag and aspect
        // ratio that the renderer binds.
        const qmshaders::warp::MoveWarp move(uniforms, w, h);
        const mtl::shader::TextureArgument argument{picture.data(), w, h, std::size_t{w} * 4};
        Bytes expected(picture.size());
        for (int r = 0; r < h; ++r) {
            // Row r samples at x = 0.5 / w, the first pixel's centre, and at y = 1 − (r + 0.5) /
            // h, stepping one pixel across. For r = 0 and h = 40, y = 0.9875, source row 39.
            const float start[2] = {0.5f / w, 1.0f - (r + 0.5f) / h}, step[2] = {1.0f / w, 0.0f};
            const mtl::shader::FragmentSpan span{0, r, w, start, step};
            qmshaders::warp::warpSpan(argument, span,
                                      reinterpret_cast<std::uint32_t*>(expected.data() + std::size_t(r) * w * 4), move);
        }
        const Bytes result = qmtest::textureBytes(*renderer->finalTexture);
        int far = 0;
        // Counts the bytes that differ from the reference by more than one level.
        for (std::size_t i = 0; i < result.size(); ++i) far += std::abs(int(result[i]) - int(expected[i])) > 1;
        EXPECT_EQ(far, 0) << "bytes off by more than one level";
        // A radius of 0 must leave finalTexture equal to the source, byte for byte.
        if (c.radius == 0) {
            EXPECT_EQ(result, picture);
        }
    }
}

}  // namespace
}  // namespace qmtest
