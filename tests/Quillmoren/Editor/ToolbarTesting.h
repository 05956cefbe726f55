#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Quillmoren/Editor/AdjustToolbar.h"
#include "Quillmoren/Editor/BodyToolbar.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/ManualToolbar.h"
#include "Quillmoren/Editor/RetouchToolbar.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TouchInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace qmtest {

using namespace quillmoren;

std::string toolName(ToolType type);

// One operation a bar sent its delegate, with its arguments as text and,
// where it carried one, the value.
struct Call {
    std::string operation;
    std::string arguments;
    std::optional<double> value;

    // "operation(arguments)"
    std::string text() const { return operation + "(" + arguments + ")"; }
};

// Stands in for the editor screen behind every bar: records each operation
// in order. A bar passed back as an argument shows as "bar".
class SpyDelegate : public ToolbarDelegate,
                    public FaceToolbarDelegate,
                    public BodyToolbarDelegate,
                    public AdjustToolbarDelegate,
                    public ManualToolbarDelegate,
                    public RetouchToolbarDelegate {
public:
    std::vector<Call> calls;
    // Runs after each call is recorded, to look at the bar at that moment.
    std::function<void(const Call&)> onCall;
    // The bars passed back, in order.
    std::vector<std::shared_ptr<ui::View>> bars;

    // The calls as text, in order.
    std::vector<std::string> texts() const;
    void clear() {
        calls.clear();
        bars.clear();
    }

    void openToolGroup(const std::shared_ptr<ToolbarItem>& item) override { item_("openToolGroup", item); }

    void faceToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override {
        item_("faceToolbarDidSelectItem", item);
    }
    void faceToolbarEditingDidBegin(ToolType type) override { type_("faceToolbarEditingDidBegin", type); }
    void faceToolbarValueChanged(ToolType type, float value) override {
        value_("faceToolbarValueChanged", type, value);
    }
    void faceToolbarEditingDidEnd(ToolType type) override { type_("faceToolbarEditingDidEnd", type); }
    void faceToolbarDidTapApply(const std::shared_ptr<FaceToolbar>& bar) override {
        bar_("faceToolbarDidTapApply", bar);
    }
    void faceToolbarDidTapCancel(const std::shared_ptr<FaceToolbar>& bar) override {
        bar_("faceToolbarDidTapCancel", bar);
    }

    void bodyToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override {
        item_("bodyToolbarDidSelectItem", item);
    }
    void bodyToolbarEditingDidBegin(ToolType type) override { type_("bodyToolbarEditingDidBegin", type); }
    void bodyToolbarValueChanged(ToolType type, float value) override {
        value_("bodyToolbarValueChanged", type, value);
    }
    void bodyToolbarEditingDidEnd(ToolType type) override { type_("bodyToolbarEditingDidEnd", type); }
    void bodyToolbarDidTapApply(const std::shared_ptr<BodyToolbar>& bar) override {
        bar_("bodyToolbarDidTapApply", bar);
    }
    void bodyToolbarDidTapCancel(const std::shared_ptr<BodyToolbar>& bar) override {
        bar_("bodyToolbarDidTapCancel", bar);
    }

    void adjustToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override {
        item_("adjustToolbarDidSelectItem", item);
    }
    void adjustToolbarValueChanged(const std::shared_ptr<AdjustToolbar>& bar) override {
        bar_("adjustToolbarValueChanged", bar);
    }
    void adjustToolbarEditingDidEnd(ToolType type) override { type_("adjustToolbarEditingDidEnd", type); }
    void adjustToolbarDidTapApply(const std::shared_ptr<AdjustToolbar>& bar) override {
        bar_("adjustToolbarDidTapApply", bar);
    }
    void adjustToolbarDidTapCancel(const std::shared_ptr<AdjustToolbar>& bar) override {
        bar_("adjustToolbarDidTapCancel", bar);
    }

    void manualToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override {
        item_("manualToolbarDidSelectItem", item);
    }
    void manualToolbarSliderTouchDown(ToolType type) override { type_("manualToolbarSliderTouchDown", type); }
    void manualToolbarSliderTouchUp(ToolType type) override { type_("manualToolbarSliderTouchUp", type); }
    void manualToolbarValueChanged(ToolType type, float value) override {
        value_("manualToolbarValueChanged", type, value);
    }
    void manualToolbarDidTapApply(const std::shared_ptr<ManualToolbar>& bar) override {
        bar_("manualToolbarDidTapApply", bar);
    }
    void manualToolbarDidTapCancel(const std::shared_ptr<ManualToolbar>& bar) override {
        bar_("manualToolbarDidTapCancel", bar);
    }

    void retouchToolbarDidTapCancel(const std::shared_ptr<RetouchToolbar>& bar) override {
        bar_("retouchToolbarDidTapCancel", bar);
    }
    void retouchToolbarDidTapApply(const std::shared_ptr<RetouchToolbar>& bar) override {
        bar_("retouchToolbarDidTapApply", bar);
    }
    void retouchToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override {
        item_("retouchToolbarDidSelectItem", item);
    }
    void retouchToolbarWidthEditingDidBegin(double value) override {
        number_("retouchToolbarWidthEditingDidBegin", value);
    }
    void retouchToolbarWidthValueChanged(double value) override {
        number_("retouchToolbarWidthValueChanged", value);
    }
    void retouchToolbarWidthEditingDidEnd(ToolType type) override {
        type_("retouchToolbarWidthEditingDidEnd", type);
    }
    void retouchToolbarOpacityEditingDidBegin(double value) override {
        number_("retouchToolbarOpacityEditingDidBegin", value);
    }
    void retouchToolbarOpacityValueChanged(double value) override {
        number_("retouchToolbarOpacityValueChanged", value);
    }
    void retouchToolbarOpacityEditingDidEnd(ToolType type) override {
        type_("retouchToolbarOpacityEditingDidEnd", type);
    }

private:
    void record(Call call) {
        calls.push_back(std::move(call));
        if (onCall) onCall(calls.back());
    }
    void item_(const char* operation, const std::shared_ptr<ToolbarItem>& item) {
        record({operation, item ? item->title : "null", std::nullopt});
    }
    void type_(const char* operation, ToolType type) { record({operation, toolName(type), std::nullopt}); }
    void value_(const char* operation, ToolType type, float value) {
        record({operation, toolName(type) + ", v", double(value)});
    }
    void number_(const char* operation, double value) { record({operation, "v", value}); }
    void bar_(const char* operation, const std::shared_ptr<ui::View>& bar) {
        bars.push_back(bar);
        record({operation, "bar", std::nullopt});
    }
};

// Bars in a window of the main screen's size, placed as the editor places
// them: leading, trailing and bottom pinned in a root of the screen's size
// (or of `rootWidth`), the height from the bar.
class ToolbarTest : public qmtest::HarnessTest {
protected:
    // The scale the geometry tables are written for.
    static constexpr double tableScale = 2;

    ToolbarTest() { setScreen(390); }

    // The main screen `width` × 844 points at `scale`; bars read the width when built.
    static void setScreen(double width, double scale = tableScale);

    // Shows `bar` at the bottom of a new window and lays it out.
    void host(const std::shared_ptr<ui::View>& bar, std::optional<double> rootWidth = std::nullopt);
    // A new bar of type Bar, hosted, with the spy as its delegate unless told otherwise.
    template <class Bar>
    std::shared_ptr<Bar> hosted(bool withDelegate = true) {
        auto bar = Bar::make();
        if (withDelegate) bar->delegate = spy;
        host(bar);
        return bar;
    }

    // The editor's opening path: select item 0 in code, then run the bar's
    // did-select for it.
    static void open(GroupToolbar& bar);
    // Where cell `index` of `bar`'s strip is, in window coordinates.
    cg::Rect cellFrame(ui::CollectionView& strip, std::size_t index) const;
    void tapCell(ui::CollectionView& strip, std::size_t index);
    // The window point at `point` of `view`.
    cg::Point inWindow(const ui::View& view, cg::Point point) const { return view.convertTo(point, nullptr); }
    // Lays the window out.
    void layout() { window->layoutIfNeeded(); }

    std::shared_ptr<SpyDelegate> spy = std::make_shared<SpyDelegate>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    std::optional<qmtest::TouchInjector> finger;
};

}  // namespace qmtest
