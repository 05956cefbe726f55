#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Quillmoren/Canvas/CanvasDataSource.h"
#include "Quillmoren/Canvas/CanvasRenderType.h"
#include "Quillmoren/Canvas/CanvasViewDelegate.h"
#include "Quillmoren/Canvas/Retouch/RetouchCanvasViewDelegate.h"
#include "Quillmoren/Canvas/Retouch/RetouchDisplayMode.h"
#include "Quillmoren/Editor/AdjustToolbar.h"
#include "Quillmoren/Editor/BackgroundToolbar.h"
#include "Quillmoren/Editor/BodyToolbar.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "Quillmoren/Editor/EditorViewWireframe.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "Quillmoren/Editor/FiltersToolbar.h"
#include "Quillmoren/Editor/FormsToolbar.h"
#include "Quillmoren/Editor/ManualToolbar.h"
#include "Quillmoren/Editor/RetouchToolbar.h"
#include "Quillmoren/Editor/TextToolbar.h"
#include "Quillmoren/Editor/Toolbar.h"
#include "Quillmoren/Screens/ExportViewControllerDelegate.h"
#include "Quillmoren/Screens/ViewController.h"
#include "platform/ui/Color.h"

namespace ns {
class Coder;
struct Notification;
}  // namespace ns
namespace ui {
class BarButtonItem;
class BusyIndicator;
class Button;
class LayoutConstraint;
}  // namespace ui

namespace quillmoren {

struct AdjustValues;
class BrushControl;
class CanvasView;
class GradientView;
class OpacityPopupView;
class PaddingButton;
class RetouchCanvasView;
class WidthPopupView;

// The screen on which all editing happens: the photo on the Metal canvas,
// the main tool bar at the bottom with the undo, redo, compare and erase
// buttons and a shade above it, and the Save item in the navigation bar.
//
// A tap on the main bar opens a tool group: the history switches to local
// mode, seeded with the global current image, and the group's bar slides up
// in place of the main bar. Each released slider and each brush stroke adds
// a step to the local history; undo, redo and compare act on whichever
// history is active. Apply puts the session's result into the global history
// as one entry and logs one event per tool used; Cancel first asks for an
// interstitial ad, then drops the session.
//
// Build it with std::make_shared: its views, bar delegates and animation
// steps refer to it weakly once its view loads.
class EditorViewController : public ViewController,
                             public ToolbarDelegate,
                             public ManualToolbarDelegate,
                             public FaceToolbarDelegate,
                             public BodyToolbarDelegate,
                             public AdjustToolbarDelegate,
                             public RetouchToolbarDelegate,
                             public FiltersToolbarDelegate,
                             public FormsToolbarDelegate,
                             public BackgroundToolbarDelegate,
                             public TextToolbarDelegate,
                             public CanvasViewDelegate,
                             public CanvasDataSource,
                             public RetouchCanvasViewDelegate,
                             public ExportViewControllerDelegate {
public:
    // The height of an open group bar, where the canvas ends.
    static constexpr double subtoolbarHeight = 163;
    // Each of the two steps of a bar slide.
    static constexpr double slideStepDuration = 0.15;
    static constexpr double fadeDuration = 0.3;
    // Undo, redo and compare with nothing to do.
    static constexpr double dimmedAlpha = 0.3;
    // The same, as the retouch command list reports it.
    static constexpr double retouchDimmedAlpha = 0.2;
    // The brush size the manual sliders return to.
    static constexpr float brushSizeReset = 40;

    EditorViewController(std::shared_ptr<EditorViewModel> model,
                         std::shared_ptr<EditorViewWireframe> wireframe);
    // Stops the program: the screen is built in code only.
    explicit EditorViewController(const ns::Coder& coder);
    ~EditorViewController() override;

    // ---- Fields ----
    const std::shared_ptr<EditorViewModel> model;
    const std::shared_ptr<EditorViewWireframe> wireframe;
    // The Save item.
    std::shared_ptr<ui::BarButtonItem> exportButtonItem;
    std::shared_ptr<Toolbar> toolbar;
    // The main bar's bottom to the view's; its constant slides the bar.
    std::shared_ptr<ui::LayoutConstraint> constraintToBottomForToolbar;
    // The open group bar's bottom to the view's, made when a group opens.
    std::shared_ptr<ui::LayoutConstraint> constraintToBottomForSubtoolbar;
    std::shared_ptr<CanvasView> canvasView;
    std::shared_ptr<RetouchCanvasView> retouchCanvasView;
    std::shared_ptr<PaddingButton> undoButton;
    std::shared_ptr<ui::LayoutConstraint> constraintToToolbarForUndoButton;
    std::shared_ptr<ui::LayoutConstraint> constraintToSubtoolbarForUndoButton;
    std::shared_ptr<PaddingButton> redoButton;
    std::shared_ptr<ui::LayoutConstraint> constraintToToolbarForRedoButton;
    std::shared_ptr<ui::LayoutConstraint> constraintToSubtoolbarForRedoButton;
    // Hold to compare.
    std::shared_ptr<ui::Button> recoverButton;
    std::shared_ptr<ui::LayoutConstraint> constraintToToolbarForRecoverButton;
    std::shared_ptr<ui::LayoutConstraint> constraintToSubtoolbarForRecoverButton;
    // The retouch erase toggle.
    std::shared_ptr<ui::Button> eraseButton;
    std::optional<ui::Color> eraseButtonNormalTitleColor;
    std::optional<ui::Color> eraseButtonNormalBackgroundColor;
    std::optional<ui::Color> eraseButtonNormalBorderColor;
    std::optional<ui::Color> eraseButtonSelectedTitleColor;
    std::optional<ui::Color> eraseButtonSelectedBackgroundColor;
    std::optional<ui::Color> eraseButtonSelectedBorderColor;
    std::optional<ui::Color> eraseButtonDisabledTitleColor;
    std::optional<ui::Color> eraseButtonDisabledBackgroundColor;
    std::optional<ui::Color> eraseButtonDisabledBorderColor;
    std::optional<ui::Color> eraseButtonSelectedHighlightedBackgroundColor;
    std::optional<ui::Color> eraseButtonSelectedHighlightedTitleColor;
    // Set, never read.
    std::optional<ui::Color> eraseButtonSelectedHighlightedBorderColor;
    std::shared_ptr<ui::LayoutConstraint> constraintToToolbarForEraseButton;
    std::shared_ptr<ui::LayoutConstraint> constraintToSubtoolbarForEraseButton;
    const std::shared_ptr<ManualToolbar> manualToolbar;
    const std::shared_ptr<FaceToolbar> faceToolbar;
    const std::shared_ptr<BodyToolbar> bodyToolbar;
    const std::shared_ptr<RetouchToolbar> retouchToolbar;
    const std::shared_ptr<AdjustToolbar> adjustToolbar;
    // The group opened last; a slider group's type stays after it closes.
    ToolType currentToolType = ToolType::none;
    // The shade above the bars.
    std::shared_ptr<GradientView> gradientView;
    std::shared_ptr<ui::LayoutConstraint> constraintToToolbarForGradientView;
    std::shared_ptr<ui::LayoutConstraint> constraintToSubtoolbarForGradientView;
    std::shared_ptr<WidthPopupView> widthPopupView;
    std::shared_ptr<OpacityPopupView> opacityPopupView;
    // Which tools the open session used; Apply logs one event for each.
    bool didUseMove = false;
    bool didUseShrink = false;
    bool didUseGrow = false;
    bool didUseHead = false;
    bool didUseNose = false;
    bool didUseEye = false;
    bool didUseNeck = false;
    bool didUseLips = false;
    bool didUseTall = false;
    bool didUseSlim = false;
    bool didUseBreast = false;
    bool didUseWaist = false;
    bool didUseHips = false;
    bool didUseBrightness = false;
    bool didUseConstrast = false;
    bool didUseSaturation = false;
    bool didUseShadows = false;
    bool didUseHeighlights = false;
    // While Apply's picture is converted for the canvas, off the main
    // thread: the bar, the canvas and the history buttons take no taps, and
    // past a moment the screen shows that it is busy.
    std::unique_ptr<ui::BusyIndicator> applying;
    // While the picture an undo or redo reached is converted for the canvas,
    // off the main thread: nothing on the screen takes a tap until the
    // canvas shows it.
    std::unique_ptr<ui::BusyIndicator> steppingHistory;

    // ---- Life cycle ----
    // Builds and lays out the views, follows the model's mode, refreshes the
    // buttons and starts loading an interstitial.
    void viewDidLoad() override;
    // Every time: the canvas shows the active history's current image.
    void viewDidAppear(bool animated) override;

    // ---- The screen's own operations ----
    virtual void resetUsageFlags();
    virtual void setupViews();
    virtual void setupConstraints();
    // Prints the mode, tints undo, redo and compare from the active history
    // and shows the Save item only outside a session with a step applied.
    virtual void updateUI();
    // Slides the main bar out and the open group bar in, 0.15 s each.
    virtual void showSubtoolbar();
    // Slides `bar` out and the main bar back in, 0.15 s each, then removes
    // `bar`. Nothing when no group bar was ever opened.
    virtual void hideSubtoolbar(const std::shared_ptr<ui::View>& bar);
    virtual void updateEraseButtonBorder();
    virtual void toggleEraseMode(ui::Button& sender);
    // Brightness, contrast and saturation to 1, shadows and highlights to 0,
    // sending nothing.
    void resetAdjustSliders();
    // Save: logs "home_Save" and presents the export screen full screen.
    void openExport();

    // ---- Actions ----
    void didTapExportButton();
    void didTapUndoButton();
    void didTapRedoButton();
    void didTouchDownRecoverButton();
    // Touch up inside or outside, or a cancelled touch.
    void didTouchUpRecoverButton();
    void didTapEraseButton(ui::Control& sender);
    void didUpdateHistoryModeNotification(const ns::Notification& notification);

    // ---- Slider and brush tools ----
    // Bakes the pending preview of the face (body) tool the canvas renders,
    // at its slider's value; another render type bakes nothing.
    void commitFaceChanges();
    void commitBodyChanges();
    // The group's sliders back to their resting values, sending nothing.
    void resetFaceSliders();
    void resetBodySliders();

    // ---- The main bar ----
    void openToolGroup(const std::shared_ptr<ToolbarItem>& item) override;

    // ---- The group bars ----
    void manualToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override;
    void manualToolbarSliderTouchDown(ToolType type) override;
    void manualToolbarSliderTouchUp(ToolType type) override;
    void manualToolbarValueChanged(ToolType type, float value) override;
    void manualToolbarDidTapApply(const std::shared_ptr<ManualToolbar>& toolbar) override;
    void manualToolbarDidTapCancel(const std::shared_ptr<ManualToolbar>& toolbar) override;

    void faceToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override;
    void faceToolbarEditingDidBegin(ToolType type) override;
    void faceToolbarValueChanged(ToolType type, float value) override;
    void faceToolbarEditingDidEnd(ToolType type) override;
    void faceToolbarDidTapApply(const std::shared_ptr<FaceToolbar>& toolbar) override;
    void faceToolbarDidTapCancel(const std::shared_ptr<FaceToolbar>& toolbar) override;

    void bodyToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override;
    void bodyToolbarEditingDidBegin(ToolType type) override;
    void bodyToolbarValueChanged(ToolType type, float value) override;
    void bodyToolbarEditingDidEnd(ToolType type) override;
    void bodyToolbarDidTapApply(const std::shared_ptr<BodyToolbar>& toolbar) override;
    void bodyToolbarDidTapCancel(const std::shared_ptr<BodyToolbar>& toolbar) override;

    void adjustToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override;
    void adjustToolbarValueChanged(const std::shared_ptr<AdjustToolbar>& toolbar) override;
    void adjustToolbarEditingDidEnd(ToolType type) override;
    void adjustToolbarDidTapApply(const std::shared_ptr<AdjustToolbar>& toolbar) override;
    void adjustToolbarDidTapCancel(const std::shared_ptr<AdjustToolbar>& toolbar) override;

    void retouchToolbarDidTapCancel(const std::shared_ptr<RetouchToolbar>& toolbar) override;
    void retouchToolbarDidTapApply(const std::shared_ptr<RetouchToolbar>& toolbar) override;
    void retouchToolbarDidSelectItem(const std::shared_ptr<ToolbarItem>& item) override;
    void retouchToolbarWidthEditingDidBegin(double value) override;
    void retouchToolbarWidthValueChanged(double value) override;
    void retouchToolbarWidthEditingDidEnd(ToolType type) override;
    void retouchToolbarOpacityEditingDidBegin(double value) override;
    void retouchToolbarOpacityValueChanged(double value) override;
    void retouchToolbarOpacityEditingDidEnd(ToolType type) override;
    // The brush width (two thirds of the slider's) and opacity of a retouch
    // tool, to the retouch canvas; any other tool stops the program.
    void updateRetouchBrush(ToolType type);

    // ---- The placeholder bars (the editor opens none of them) ----
    // Cancel and Apply alike close the bar: it slides out and the main bar
    // back, the canvas renders nothing and shows no control, and scrolls
    // again. No history or mode changes.
    void filtersToolbarDidTapCancel(const std::shared_ptr<FiltersToolbar>& toolbar) override;
    void filtersToolbarDidTapApply(const std::shared_ptr<FiltersToolbar>& toolbar) override;
    void formsToolbarDidTapCancel(const std::shared_ptr<FormsToolbar>& toolbar) override;
    void formsToolbarDidTapApply(const std::shared_ptr<FormsToolbar>& toolbar) override;
    void backgroundToolbarDidTapCancel(const std::shared_ptr<BackgroundToolbar>& toolbar) override;
    void backgroundToolbarDidTapApply(const std::shared_ptr<BackgroundToolbar>& toolbar) override;
    void textToolbarDidTapCancel(const std::shared_ptr<TextToolbar>& toolbar) override;
    void textToolbarDidTapApply(const std::shared_ptr<TextToolbar>& toolbar) override;
    // ---- end of the placeholder bars ----

    // ---- The Metal canvas ----
    void canvasViewDidCommit(std::shared_ptr<ui::Image> image) override;
    void canvasViewDidEndMove() override;
    void canvasViewDidEndShrink() override;
    void canvasViewDidEndGrow() override;
    void canvasViewWillEditFaceControl() override;
    void canvasViewWillEditBodyControl() override;

    // ---- The retouch canvas: tints of undo, redo and compare, erase's state ----
    void setUndoButtonEnabled(bool enabled) override;
    void setRedoButtonEnabled(bool enabled) override;
    void setRecoverButtonEnabled(bool enabled) override;
    void setEraseButtonEnabled(bool enabled) override;
    void retouchCanvasViewDidScroll() override;
    void retouchCanvasViewDidZoom() override;

    // ---- The export screen ----
    void exportViewControllerDidClose(const std::shared_ptr<ui::ViewController>& controller) override;

    // The canvas render type of a manual, face or body tool (its number − 11)
    // or of an adjust tool (− 8); none for any other type.
    static CanvasRenderType renderTypeOf(ToolType type);

private:
    struct SliderGroup;
    struct ShapeTool;
    enum class Compare { none, canvas, retouch };

    // Runs `change` inside a transaction without implicit animations.
    static void withoutActions(const std::function<void()>& change);

    // The group a main-bar item opens, if it is one of the four slider and
    // brush groups.
    const SliderGroup* sliderGroup(ToolType type) const;
    // The face (body) tool the canvas renders, if any.
    static const ShapeTool* faceTool(CanvasRenderType type);
    static const ShapeTool* bodyTool(CanvasRenderType type);
    static const ShapeTool* shapeTool(ToolType type);
    // The tool type of a manual, face or body render type.
    static ToolType toolTypeOf(CanvasRenderType type);

    void makeEraseColors();
    void setupEraseButton();
    // Animates a layout of the view; `then` runs when it ends, while the
    // screen still exists.
    void animateLayout(std::function<void(EditorViewController&)> then = {});
    void fadeUndoAndRedo(double alpha);
    // The buttons and the shade on the open group bar's top, or on the main bar's.
    void rideOnSubtoolbar(bool onSubtoolbar);
    // The constraints that hold the buttons and the shade on the main bar,
    // and those that hold them on the open group bar.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> ridingOnToolbar() const;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> ridingOnSubtoolbar() const;
    // Undo or redo reached `image` (none: there was no step to take): its
    // picture is converted off the main thread, then shown.
    void stepHistory(std::shared_ptr<ui::Image> image, bool undo);
    // The canvas shows the step's `image` and every slider rests.
    void showHistoryStep(const std::shared_ptr<ui::Image>& image);
    void setRecoverTint(bool usable, double dimmed);

    // What every placeholder bar's Cancel and Apply do.
    void closePlaceholderBar(const std::shared_ptr<ui::View>& bar);

    // The retouch session.
    void openRetouchSession();
    // What Cancel and Apply of the retouch group share before the mode changes.
    void closeRetouchSession();
    // Undo (-1) or redo (+1) on the command list, with a haptic either way.
    void stepRetouchCommands(int step);
    void setRetouchDisplayMode(RetouchDisplayMode mode);
    static ui::Color retouchTint(bool enabled);
    // A popup grows in from a tenth of its size and fades, and back out.
    static void showPopup(ui::View& popup);
    static void hidePopup(ui::View& popup);
    void showWidth(double value);
    void showOpacity(double value);

    // The session ends of the four slider and brush groups. Apply converts
    // the session's picture off the main thread, then finishes.
    void applySession(const SliderGroup& group);
    void finishApplying(const SliderGroup& group);
    // The render type the sliders act on: the canvas's, none while Apply
    // finishes (a slider held through Apply then adds no step).
    CanvasRenderType sessionRenderType() const;
    // Asks for an interstitial, then discards the session once it is over.
    void cancelSession(const SliderGroup& group, const std::shared_ptr<ui::View>& bar);
    void discardSession(const SliderGroup& group, const std::shared_ptr<ui::View>& bar);
    void logUsage(const SliderGroup& group);
    void resetGroupSliders(const SliderGroup& group);
    void resetSessionSlidersAfterReload();

    // A face or body tool chosen on its bar.
    void selectShapeTool(ToolType type, CanvasRenderType first, CanvasRenderType last,
                         void (EditorViewController::*bake)(), void (EditorViewController::*resetSliders)());
    void requestEveryTapInterstitial();
    void renderShape(const ShapeTool& tool, bool bake, bool commit);
    // A face or body slider let go, while the canvas renders one of its group's tools.
    void endShapeSlider(ToolType type, const ShapeTool* rendered);
    bool rendersAdjustTool() const;
    // The five adjust values, as the sliders hold them.
    AdjustValues adjustValues() const;
    // The brush control of move, shrink or grow.
    BrushControl* brushControl(ToolType type) const;
    // What a manual size slider's move does: the brush's radius, and the
    // shrink and grow rings back in the middle.
    void setBrushSize(ToolType type, double size);
    // The three brush sizes back to 40: sliders, and with `brushes` the brushes too.
    void resetBrushSizes(bool brushes);
    // The sliders of every group back to rest after the canvas was reloaded
    // from the history.
    void resetSlidersAfterReload();
    void reloadCanvas(std::shared_ptr<ui::Image> image);

    // The mode notification's registration, removed by the destructor.
    std::shared_ptr<int> historyModeObserver_ = std::make_shared<int>(0);
    // What the compare press under way switched, for its release to undo.
    Compare compare_ = Compare::none;
};

}  // namespace quillmoren
