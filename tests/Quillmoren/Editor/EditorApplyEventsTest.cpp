// The analytics events of Apply: one per tool used in the session, in the
// order of the usage flags, whatever became of its steps.
#include "Quillmoren/Editor/SingleSlider.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

using Strings = std::vector<std::string>;

// A tool with the group whose bar holds it, its index on that bar, and the event name Apply must
// log for it.
struct ToolCase {
    ToolType group;
    ToolType tool;
    std::size_t index;  // on its bar
    const char* event;
};

// The tests below refer to entries by position: 3 is head, 4 nose, 13 brightness, 16 shadows and
// 17 highlights.
const ToolCase everyTool[] = {
    {ToolType::manual, ToolType::move, 0, "manual_move"},
    {ToolType::manual, ToolType::shrink, 1, "manual_shrink"},
    {ToolType::manual, ToolType::grow, 2, "manual_grow"},
    {ToolType::face, ToolType::head, 0, "face_head"},
    {ToolType::face, ToolType::nose, 1, "body_nose"},
    {ToolType::face, ToolType::eye, 2, "face_eye"},
    {ToolType::face, ToolType::neck, 3, "face_neck"},
    {ToolType::face, ToolType::lips, 4, "face_lips"},
    {ToolType::body, ToolType::tall, 0, "body_tall"},
    {ToolType::body, ToolType::slim, 1, "body_slim"},
    {ToolType::body, ToolType::breast, 2, "body_breast"},
    {ToolType::body, ToolType::waist, 3, "body_waist"},
    {ToolType::body, ToolType::hips, 4, "body_hips"},
    {ToolType::adjust, ToolType::brightness, 0, "adjust_brightness"},
    {ToolType::adjust, ToolType::contrast, 1, "adjust_contrast"},
    {ToolType::adjust, ToolType::saturation, 2, "adjust_saturation"},
    {ToolType::adjust, ToolType::shadows, 3, "adjust_brightness"},
    {ToolType::adjust, ToolType::highlights, 4, "adjust_brightness"},
};

class EditorApplyEventsTest : public EditorTest {
protected:
    // Chooses the tool on its bar and makes one step with it.
    void use(const ToolCase& c) {
        if (canvas().renderType != EditorViewController::renderTypeOf(c.tool))
            tapTool(barOf(c.group), c.index);
        auto& face = *editor->faceToolbar;
        auto& body = *editor->bodyToolbar;
        auto& adjust = *editor->adjustToolbar;
        switch (c.tool) {
            case ToolType::move:
            case ToolType::grow:
                stroke();
                break;
            case ToolType::shrink:
                // Shrink is a press held 0.2 s on the canvas centre, not a stroke.
                fingers->down(centreOf(canvas()));
                harness.advance(0.2);
                fingers->up();
                break;
            case ToolType::head:
                drag(*face.headSlider, 1.2f);
                break;
            case ToolType::nose:
                drag(*face.noseSlider, 0.5f);
                break;
            case ToolType::eye:
                drag(*face.eyeSlider, 1.2f);
                break;
            case ToolType::neck:
                drag(*face.neckSlider, 1.03f);
                break;
            case ToolType::lips:
                drag(*face.lipsSlider, 0.5f);
                break;
            case ToolType::tall:
                drag(*body.tallSlider, 1.03f);
                break;
            case ToolType::slim:
                drag(*body.slimSlider, 1.03f);
                break;
            case ToolType::breast:
                // The breast tool is driven through the body bar's headSlider.
                drag(*body.headSlider, 1.2f);
                break;
            case ToolType::waist:
                drag(*body.waistSlider, 0.5f);
                break;
            case ToolType::hips:
                drag(*body.hipsSlider, 0.5f);
                break;
            case ToolType::brightness:
                drag(*adjust.brightnessSlider, 1.05f);
                break;
            case ToolType::contrast:
                drag(*adjust.contrastSlider, 1.2f);
                break;
            case ToolType::saturation:
                drag(*adjust.saturationSlider, 1.5f);
                break;
            case ToolType::shadows:
                drag(*adjust.shadowsSlider, 0.2f);
                break;
            case ToolType::highlights:
                drag(*adjust.highlightsSlider, 0.2f);
                break;
            default:
                // Any tool without a branch fails the test instead of making no step.
                FAIL() << "no way to use tool " << int(c.tool);
        }
    }
};

// Each pass uses a fresh editor and makes one step, giving one local entry and one usage flag.
// Apply must log the group's open event and then the tool's event, clear the flags and leave the
// photo and its result in the global history.
TEST_F(EditorApplyEventsTest, EachToolUsedOnceLogsExactlyItsEventAndReopeningStartsClean) {
    for (const ToolCase& c : everyTool) {
        SCOPED_TRACE(c.event + std::string(" from tool ") + std::to_string(int(c.tool)));
        makeEditor();
        openGroup(c.group);
        const std::size_t before = local->history.size();
        use(c);
        ASSERT_EQ(local->history.size(), before + 1) << "one step";
        ASSERT_EQ(state().flags.size(), 1u);

        tapApply(barOf(c.group));
        EXPECT_EQ(events(), (Strings{openEvent(c.group), c.event}));
        EXPECT_TRUE(state().flags.empty());
        EXPECT_EQ(global->history.size(), 2u);
        settle();

        // Opened again, the group starts at its first tool with nothing used.
        openGroup(c.group);
        EXPECT_EQ(state().render, openedState(c.group).render);
        EXPECT_TRUE(state().flags.empty());
    }
}

TEST_F(EditorApplyEventsTest, SeveralToolsLogInFlagOrderAndAnUndoneStepStillCounts) {
    const struct {
        const char* what;
        ToolType group;
        std::vector<std::size_t> tools;  // indexes into everyTool, in the order used
        bool undoAll;
        Strings logged;
    } cases[] = {
        {"nose then head", ToolType::face, {4, 3}, false, {"home_face", "face_head", "body_nose"}},
        {"brightness, shadows, highlights",
         ToolType::adjust,
         {17, 13, 16},
         false,
         {"home_adjust", "adjust_brightness", "adjust_brightness", "adjust_brightness"}},
        {"head undone", ToolType::face, {3}, true, {"home_face", "face_head"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeEditor();
        openGroup(c.group);
        for (std::size_t tool : c.tools) use(everyTool[tool]);
        if (c.undoAll) {
            while (local->currentIndex > 0) undo();
        }
        tapApply(barOf(c.group));
        EXPECT_EQ(events(), c.logged);
        EXPECT_EQ(global->history.size(), c.undoAll ? 1u : 2u);
    }
}

}  // namespace
}  // namespace qmtest
