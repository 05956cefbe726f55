// The navigation bar above the editor while a tool group opens and while its
// Apply closes it: the back button and Save show where they stand at every
// moment of the bars' slides, never growing out of a corner.
#include <functional>
#include <string>
#include <vector>

#include "Quillmoren/Editor/SingleSlider.h"
#include "platform/ca/Layer.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/Quillmoren/Editor/EditorTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// Where `view` shows now, in window points: its layer's presentation frame
// carried through the presentation frames of its superviews.
cg::Rect shownFrame(const ui::View& view) {
    cg::Rect shown = view.layer()->presentation()->frame();
    for (const ui::View* v = view.superview(); v; v = v->superview()) {
        const auto layer = v->layer()->presentation();
        shown.origin.x += layer->frame().minX() - layer->bounds().minX();
        shown.origin.y += layer->frame().minY() - layer->bounds().minY();
    }
    return shown;
}

class EditorTitleBarTest : public EditorTest {
protected:
    // A view of the bar, found anew at each look: the bar may have made it again.
    struct Part {
        const char* name;
        std::function<const ui::View*(const ui::NavigationBar&)> find;
    };
    struct Look {
        double at;
        const char* part;
        cg::Rect shown;
    };

    ui::NavigationBar& bar() const { return navigation->navigationBar(); }

    // What the bar's parts show at moments through the next `duration` seconds.
    std::vector<Look> watch(double duration) {
        std::vector<Look> looks;
        for (double at = 0; at <= duration + 1e-9; at += 0.02) {
            if (at > 0) harness.advance(0.02);
            for (const Part& part : parts) {
                if (const ui::View* view = part.find(bar()))
                    looks.push_back({at, part.name, shownFrame(*view)});
            }
        }
        return looks;
    }

    // Each look matches where its part stands at rest, after the watch.
    void expectStill(const std::vector<Look>& looks, const std::string& what) {
        for (const Look& look : looks) {
            SCOPED_TRACE(what + ", " + look.part + " at " + std::to_string(look.at) + " s");
            const ui::View* view = nullptr;
            for (const Part& part : parts) {
                if (std::string(part.name) == look.part) view = part.find(bar());
            }
            ASSERT_NE(view, nullptr) << "gone from the bar at rest";
            EXPECT_TRUE(near(look.shown, shownFrame(*view), 1e-6));
        }
    }

    const std::vector<Part> parts{
        {"back button", [](const ui::NavigationBar& b) { return b.backButton().get(); }},
        {"back chevron",
         [](const ui::NavigationBar& b) -> const ui::View* {
             return b.backButton() ? b.backButton()->imageView().get() : nullptr;
         }},
        {"back word",
         [](const ui::NavigationBar& b) -> const ui::View* {
             return b.backButton() ? b.backButton()->titleLabel().get() : nullptr;
         }},
        {"Save", [](const ui::NavigationBar& b) { return b.rightButton().get(); }},
        {"Save word",
         [](const ui::NavigationBar& b) -> const ui::View* {
             return b.rightButton() ? b.rightButton()->titleLabel().get() : nullptr;
         }},
        {"title", [](const ui::NavigationBar& b) { return b.titleLabel().get(); }},
    };
};

TEST_F(EditorTitleBarTest, TheBackButtonAndSaveStayInPlaceAsEachGroupOpensAndApplies) {
    const struct {
        ToolType group;
        ToolType tool;
        std::size_t index;          // on the group's bar
        std::function<void()> use;  // one step with the tool
    } cases[] = {
        {ToolType::manual, ToolType::move, 0, [this] { stroke(); }},
        {ToolType::face, ToolType::eye, 2, [this] { drag(*editor->faceToolbar->eyeSlider, 1.2f); }},
        {ToolType::body, ToolType::tall, 0, [this] { drag(*editor->bodyToolbar->tallSlider, 1.03f); }},
        {ToolType::adjust, ToolType::brightness, 0,
         [this] { drag(*editor->adjustToolbar->brightnessSlider, 1.05f); }},
    };
    makeEditor(AdState::none, false, true);
    settle();
    ASSERT_TRUE(bar().backButton());
    EXPECT_EQ(bar().backButton()->title(ui::ControlState::normal), "Crop");

    for (const auto& c : cases) {
        const std::string group = openEvent(c.group);
        SCOPED_TRACE(group);
        const ToolType groups[] = {ToolType::manual, ToolType::face, ToolType::body, ToolType::adjust};
        for (std::size_t i = 0; i < 4; ++i) {
            if (groups[i] == c.group) tapMainBar(i);
        }
        expectStill(watch(0.6), "opening");
        if (canvas().renderType != EditorViewController::renderTypeOf(c.tool))
            tapTool(barOf(c.group), c.index);
        c.use();
        settle();

        tapApply(barOf(c.group));
        const auto looks = watch(0.6);
        ASSERT_TRUE(bar().rightButton()) << "Save is back once the change is applied";
        expectStill(looks, "applying");
        settle();
    }
}

}  // namespace
}  // namespace qmtest
