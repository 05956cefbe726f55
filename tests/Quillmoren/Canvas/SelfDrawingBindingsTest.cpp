// What each self-drawing renderer binds in its passes, read back from the
// bytes the GPU got, and how often it asks its data source.
#include <cstring>
#include <optional>

#include "Quillmoren/Canvas/SelfDrawing/CanvasRendererController.h"
#include "platform/testing/PassLog.h"
#include "tests/Quillmoren/Canvas/SelfDrawingTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using SelfDrawingBindingsTest = SelfDrawingTest;

// One fragment slot: its bytes as 32-bit floats, or one byte.
struct Expected {
    std::size_t index;
    // Compared only when byte is empty.
    std::vector<float> floats;
    // When set, the slot must be exactly one byte holding this value.
    std::optional<std::uint8_t> byte;
};

// The fragment slots a pass bound, beside the texture's size at vertex
// index 2 where it was bound.
void expectBindings(const qmtest::PassLog::Step& step, const std::vector<Expected>& expected,
                    std::optional<std::pair<float, float>> size) {
    // Vertex slot 2 carries the texture's width and height as two floats; it must be absent when
    // no size is expected.
    EXPECT_EQ(step.vertexSlots.count(2), size ? 1u : 0u);
    if (size) {
        EXPECT_EQ(step.vertex(2).floats(), (std::vector<float>{size->first, size->second}));
    }
    // The count check makes any slot beyond the expected ones a failure.
    EXPECT_EQ(step.fragmentSlots.size(), expected.size()) << "fragment slots bound";
    for (const auto& e : expected) {
        const auto& slot = step.fragment(e.index);
        if (e.byte) {
            EXPECT_EQ(slot.length, 1u) << "slot " << e.index;
            EXPECT_EQ(slot.at<std::uint8_t>(), *e.byte) << "slot " << e.index;
        } else {
            EXPECT_EQ(slot.floats(), e.floats) << "slot " << e.index;
        }
    }
    // Each pass checked here binds exactly one fragment texture.
    EXPECT_EQ(step.fragmentTextures.size(), 1u);
}

TEST_F(SelfDrawingBindingsTest, EachEffectPassBindsItsMembersAndTheTextureSizeButAdjust) {
    source->current = texture(noisePicture(width, height));
    const std::pair<float, float> size{float(width), float(height)};
    // Runs one frame on a fresh log and a zeroed ask count, then expects exactly one pass of
    // `function` over the quad vertex function, reading the source's current texture.
    const auto check = [&](const std::shared_ptr<Renderer>& renderer, const char* function,
                           const std::vector<Expected>& expected, bool bindsSize, int asks) {
        SCOPED_TRACE(function);
        qmtest::PassLog log(renderer->commandQueue);
        source->asks = 0;
        frame();
        const auto steps = log.stepsOf(function);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].vertexFunction, "view_quad_vertex");
        expectBindings(steps[0], expected, bindsSize ? std::optional(size) : std::nullopt);
        EXPECT_EQ(steps[0].fragmentTextures.at(0), qmtest::PassLog::infoOf(*source->current));
        EXPECT_EQ(source->asks, asks) << "asks of the data source";
    };

    // The plain renderer binds no fragment slot, only the size.
    check(make<Renderer>(), "view_texture_fragment", {}, true, 1);
    {
        auto r = make<BrightnessRenderer>();
        r->value = 1.05;
        r->hasChanges = true;
        // hasChanges is set because a single-change renderer draws nothing without it.
        check(r, "view_brightness_fragment", {{0, {1.05f}, {}}}, true, 1);
    }
    {
        auto r = make<ShadowsRenderer>();
        r->value = -0.25;
        r->hasChanges = true;
        check(r, "view_shadows_fragment", {{0, {-0.25f}, {}}}, true, 1);
    }
    {
        auto r = make<AdjustRenderer>();
        r->_brightnessFactor = 0.9;
        r->_contrastFactor = 1.2;
        r->_saturationFactor = 0.5;
        r->_shadowsFactor = 0.25;
        r->_highlightsFactor = -0.5;
        r->hasChanges = true;
        // Adjust's five factors fill slots 0 to 4, and it is the one pass here that binds no
        // texture size.
        check(r, "view_adjust_fragment",
              {{0, {0.9f}, {}}, {1, {1.2f}, {}}, {2, {0.5f}, {}}, {3, {0.25f}, {}}, {4, {-0.5f}, {}}}, false, 1);
    }
    const std::vector<Expected> circle = {{0, {0.25f, 0.75f}, {}}, {1, {0.2f}, {}}, {2, {0.5f}, {}}};
    // The brush's point, radius and strength land in fragment slots 0, 1 and 2, in that order.
    const auto touched = [](BrushTouch& brush) { brush = {{0.25, 0.75}, 0.2, 0.5}; };
    {
        auto r = make<HeadRenderer>();
        touched(*r);
        r->hasChanges = true;
        check(r, "view_head_fragment", circle, true, 1);
    }
    {
        auto r = make<GrowRenderer>();
        touched(*r);
        r->shouldApplyEffect = true;
        // A brush frame with shouldApplyEffect set asks the data source twice.
        check(r, "view_grow_fragment", circle, true, 2);
    }
    {
        auto r = make<ShrinkRenderer>();
        touched(*r);
        r->shouldApplyEffect = true;
        auto expected = circle;
        // Shrink binds one more slot, a single byte 0 at index 3.
        expected.push_back({3, {}, std::uint8_t{0}});
        check(r, "view_shrink_fragment", expected, true, 2);
    }
}

TEST_F(SelfDrawingBindingsTest, TheMovePassReadsTheBufferTextureAndAMoveFrameAsksOnce) {
    auto renderer = make<MoveRenderer>();
    source->current = texture(noisePicture(width, height));
    // A first frame with a texture sets up the move renderer's textures before the measured frame.
    frame();
    renderer->touchPoint = {0.5, 0.25};
    renderer->touchRadius = 0.3;
    renderer->_translation = {0.125, -0.0625};
    renderer->aspectRatio = 0.75f;
    renderer->hasChanges = true;
    qmtest::PassLog log(renderer->commandQueue);
    // Counts only the move frame's asks.
    source->asks = 0;
    frame();
    EXPECT_EQ(source->asks, 1);
    const auto moves = log.stepsOf("view_move_fragment");
    ASSERT_EQ(moves.size(), 1u);
    // Slot 3 holds a single byte 1 and slot 4 the aspect ratio, after the point, the radius and
    // the translation.
    expectBindings(moves[0],
                   {{0, {0.5f, 0.25f}, {}}, {1, {0.3f}, {}}, {2, {0.125f, -0.0625f}, {}}, {3, {}, std::uint8_t{1}},
                    {4, {0.75f}, {}}},
                   std::pair{float(width), float(height)});
    // The move pass reads bufferTexture and renders into finalTexture, and the display pass then
    // reads finalTexture.
    EXPECT_EQ(moves[0].fragmentTextures.at(0), qmtest::PassLog::infoOf(*renderer->bufferTexture));
    EXPECT_EQ(moves[0].target, qmtest::PassLog::infoOf(*renderer->finalTexture));
    // Then the display of the final texture.
    const auto displays = log.stepsOf("view_texture_fragment");
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].fragmentTextures.at(0), qmtest::PassLog::infoOf(*renderer->finalTexture));
}

}  // namespace
}  // namespace qmtest
