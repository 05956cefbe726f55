/*
 * Runs the photo editor screen. It builds the canvas, the hidden retouch canvas, the toolbar, a
 * gradient shade, the undo, redo and compare buttons, an erase button and two popups, pins them
 * with layout constraints, and keeps the buttons and the save item in step with the model's
 * history. Undo and redo take the step's image from the model, block taps behind a busy indicator
 * while the canvas prepares it, then reload the canvas and reset every slider. The compare button
 * shows the original while held, and compare_ records which swap a press made so its release
 * undoes only that one. Subtoolbars slide in two chained animations that hand five riding
 * constraints between the toolbar and the subtoolbar, and the canvas's reports add committed
 * images to the current history.
 */
#include "Quillmoren/Editor/EditorViewController.h"

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Canvas/Retouch/RetouchCanvasView.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "Quillmoren/Editor/GradientView.h"
#include "Quillmoren/Editor/HistoryPictures.h"
#include "Quillmoren/Editor/OpacityPopupView.h"
#include "Quillmoren/Editor/PaddingButton.h"
#include "Quillmoren/Editor/WidthPopupView.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"
#include "platform/ca/GradientLayer.h"
#include "platform/ns/Console.h"
#include "platform/ns/FatalError.h"
#include "platform/ns/NotificationCenter.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/BarButtonItem.h"
#include "platform/ui/FeedbackGenerator.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout/LayoutConstraint.h"

namespace quillmoren {

namespace {

// Layout metrics in points for the history buttons, the erase button, the gradient shade and the
// popups.
constexpr double buttonSideInset = 16;
constexpr double buttonGap = 8;
constexpr double eraseWidth = 94;
constexpr double eraseHeight = 33;
constexpr double eraseFontSize = 14;
constexpr double shadeHeight = 48;
// Alpha of the whole gradient view, applied on top of its two catalogue colours.
constexpr double shadeAlpha = 0.3;
constexpr double popupSize = 110;
// The popups are square and centred this far below the root view's vertical middle.
constexpr double popupCentreBelowMiddle = 60;

// A 1 × 1-point image of `color`, for a button's per-state background;
// none without a colour.
std::shared_ptr<ui::Image> swatch(const std::optional<ui::Color>& color) {
    // With no colour the state gets no background image at all.
    if (!color) return nullptr;
    // Not opaque, at scale 1, so the image is a single pixel that the button stretches over its
    // bounds.
    ui::graphicsBeginImageContext({1, 1}, false, 1);
    // The fill happens only when a context is current; the image is still taken and returned
    // either way.
    if (auto context = ui::graphicsGetCurrentContext()) {
        context->setFillColor(*color);
        context->fill({0, 0, 1, 1});
    }
    auto image = ui::graphicsGetImageFromCurrentImageContext();
    ui::graphicsEndImageContext();
    return image;
}

// Stops the program when the asset catalogue lacks the colour, so a missing gradient colour shows
// up at once.
ui::Color requiredColor(const std::string& name) {
    const auto color = ui::AssetCatalog::color(name);
    if (!color) ns::fatalError("the colour " + name + " is missing");
    return *color;
}

void playSelectionHaptic() {
    // A new generator is made for each call; the haptic plays once.
    ui::SelectionFeedbackGenerator().selectionChanged();
}

}  // namespace

// The toolbars are built eagerly here, before the view loads, so the delegates and subviews built
// later can rely on them.
EditorViewController::EditorViewController(std::shared_ptr<EditorViewModel> model,
                                           std::shared_ptr<EditorViewWireframe> wireframe)
    : model(std::move(model)),
      wireframe(std::move(wireframe)),
      manualToolbar(ManualToolbar::make()),
      faceToolbar(FaceToolbar::make()),
      bodyToolbar(BodyToolbar::make()),
      retouchToolbar(RetouchToolbar::make()),
      adjustToolbar(AdjustToolbar::make()) {
    // Must run before setupEraseButton, which reads these colour fields by reference when it
    // builds the per-state images.
    makeEraseColors();
}

// Only the base is decoded; model, wireframe and the toolbars are not set by this path.
EditorViewController::EditorViewController(const ns::Coder& coder) : ViewController(coder) {}

EditorViewController::~EditorViewController() {
    // Removes the token that viewDidLoad registered, so the centre keeps no callback into a
    // destroyed screen.
    ns::NotificationCenter::defaultCenter().removeObserver(historyModeObserver_);
}

void EditorViewController::makeEraseColors() {
    const auto background = ui::AssetCatalog::color("app_bgColor");
    const auto accent = ui::AssetCatalog::color("app_acColor");
    const ui::Color white = ui::Color::white();
    const ui::Color faintWhite = ui::Color::white(1, 0.4);
    const ui::Color dimWhite = ui::Color::white(1, 0.2);
    eraseButtonNormalTitleColor = white;
    eraseButtonNormalBackgroundColor = background;
    eraseButtonNormalBorderColor = faintWhite;
    eraseButtonSelectedTitleColor = white;
    eraseButtonSelectedBackgroundColor = accent;
    eraseButtonSelectedBorderColor = faintWhite;
    eraseButtonDisabledTitleColor = dimWhite;
    // The catalogue colour may be missing; then the disabled state has no background colour and
    // swatch gives it no image.
    if (background) eraseButtonDisabledBackgroundColor = background->withAlphaComponent(0.2);
    eraseButtonDisabledBorderColor = dimWhite;
    eraseButtonSelectedHighlightedBackgroundColor = accent;
    eraseButtonSelectedHighlightedTitleColor = white;
    eraseButtonSelectedHighlightedBorderColor = faintWhite;
}

// ---- Life cycle ----

void EditorViewController::viewDidLoad() {
    // Views must exist before constraints refer to them, and updateUI below touches the buttons,
    // so this order is needed.
    ViewController::viewDidLoad();
    setupViews();
    setupConstraints();
    // The screen cannot name itself to the centre once its destruction has
    // begun, so it registers under a token of its own that its destructor
    // can remove.
    const auto weak = ns::weakSelf(this);
    // Registered with the model as the sender, so only that model's history-mode changes reach the
    // screen.
    ns::NotificationCenter::defaultCenter().addObserver(
        historyModeObserver_, quillmoren::didUpdateHistoryModeNotification, model,
        [weak](const ns::Notification& notification) {
            if (const auto strong = weak.lock()) strong->didUpdateHistoryModeNotification(notification);
        });
    updateUI();
    // The interstitial is loaded ahead of time and only when the model has an ad provider.
    if (model->adProvider) model->adProvider->loadInterstitial();
}

void EditorViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Each appearance reloads the canvas from the active history's current image, including a
    // return from another screen, then resets the session's sliders.
    reloadCanvas(model->currentImage());
    resetSessionSlidersAfterReload();
}

void EditorViewController::reloadCanvas(std::shared_ptr<ui::Image> image) {
    canvasView->setRelevantImage(std::move(image));
    canvasView->reloadRelevantImage();
}

void EditorViewController::didUpdateHistoryModeNotification(const ns::Notification&) {
    updateUI();
}

// ---- Views ----

void EditorViewController::setupViews() {
    const auto root = view();
    // Buttons, the bar item, the canvas and the toolbar all use this shared reference as their
    // target or delegate.
    const auto target = ns::sharedSelf(this);

    // Kept as a member so updateUI can hide the save item and show it again without rebuilding it.
    exportButtonItem = std::make_shared<ui::BarButtonItem>(ui::BarButtonItem::SystemItem::save, target,
                                                           &EditorViewController::didTapExportButton);
    exportButtonItem->setTintColor(ui::Color::white());
    navigationItem().setRightBarButtonItem(exportButtonItem);

    root->setBackgroundColor(ui::Color::black());

    canvasView = CanvasView::make();
    canvasView->dataSource = target;
    canvasView->delegate = target;

    retouchCanvasView = RetouchCanvasView::make();
    retouchCanvasView->delegate = target;
    retouchCanvasView->setHidden(true);

    toolbar = Toolbar::make();
    toolbar->delegate = target;

    gradientView = std::make_shared<GradientView>();
    gradientView->setColors({requiredColor("app_gtColor1"), requiredColor("app_gtColor2")});
    gradientView->gradientLayer->setStartPoint({0.5, 0});
    gradientView->gradientLayer->setEndPoint({0.5, 1});
    gradientView->setAlpha(shadeAlpha);
    gradientView->setUserInteractionEnabled(false);

    // Builds the undo and redo buttons alike: a system PaddingButton sending its action on
    // touch-up-inside, with a catalogue image and tappingInset of -5 on every side.
    const auto historyButton = [&](const char* imageName, void (EditorViewController::*action)()) {
        auto button = std::make_shared<PaddingButton>(ui::Button::ButtonType::system);
        button->addTarget(target, action, ui::ControlEvents::touchUpInside);
        button->setImage(ui::AssetCatalog::image(imageName), ui::ControlState::normal);
        button->tappingInset = {-5, -5, -5, -5};
        return button;
    };
    undoButton = historyButton("undo-button", &EditorViewController::didTapUndoButton);
    redoButton = historyButton("redo-button", &EditorViewController::didTapRedoButton);

    recoverButton = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    recoverButton->addTarget(target, &EditorViewController::didTouchDownRecoverButton,
                             ui::ControlEvents::touchDown);
    // A cancelled touch ends the compare too, or the canvas layer would stay
    // hidden under every later preview.
    recoverButton->addTarget(target, &EditorViewController::didTouchUpRecoverButton,
                             ui::ControlEvents::touchUpInside | ui::ControlEvents::touchUpOutside |
                                 ui::ControlEvents::touchCancel);
    recoverButton->setImage(ui::AssetCatalog::image("recover-button"), ui::ControlState::normal);

    setupEraseButton();

    widthPopupView = std::make_shared<WidthPopupView>();
    widthPopupView->setAlpha(0);
    opacityPopupView = std::make_shared<OpacityPopupView>();
    opacityPopupView->setAlpha(0);

    // The order is the z-order.
    for (const std::shared_ptr<ui::View>& subview : std::initializer_list<std::shared_ptr<ui::View>>{
             canvasView, retouchCanvasView, toolbar, gradientView, undoButton, redoButton, recoverButton,
             eraseButton, widthPopupView, opacityPopupView}) {
        // Every subview is placed by the constraints in setupConstraints, so autoresizing
        // constraints are turned off.
        subview->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(subview);
    }
}

void EditorViewController::setupEraseButton() {
    // Starts disabled and fully transparent; something outside this setup has to enable it and
    // fade it in.
    eraseButton = std::make_shared<ui::Button>(ui::Button::ButtonType::custom);
    eraseButton->setEnabled(false);
    eraseButton->setAlpha(0);
    eraseButton->layer()->setBorderWidth(1);
    eraseButton->layer()->setCornerRadius(8);
    // Clipping makes the stretched background image follow the 8-point rounded corners.
    eraseButton->setClipsToBounds(true);
    eraseButton->addTarget(ns::sharedSelf(this), &EditorViewController::didTapEraseButton,
                           ui::ControlEvents::touchUpInside);
    eraseButton->setTitle("ERASE", ui::ControlState::normal);
    eraseButton->titleLabel()->setFont(interSemiBold()->withSize(eraseFontSize));
    // The entries hold references to the colour fields, so each swatch uses the values
    // makeEraseColors set. Highlighted reuses the normal colours, while selected plus highlighted
    // has its own.
    const struct {
        ui::ControlState state;
        const std::optional<ui::Color>& title;
        const std::optional<ui::Color>& background;
    } looks[] = {
        {ui::ControlState::normal, eraseButtonNormalTitleColor, eraseButtonNormalBackgroundColor},
        {ui::ControlState::selected, eraseButtonSelectedTitleColor, eraseButtonSelectedBackgroundColor},
        {ui::ControlState::disabled, eraseButtonDisabledTitleColor, eraseButtonDisabledBackgroundColor},
        {ui::ControlState::highlighted, eraseButtonNormalTitleColor, eraseButtonNormalBackgroundColor},
        {ui::ControlState::selected | ui::ControlState::highlighted, eraseButtonSelectedHighlightedTitleColor,
         eraseButtonSelectedHighlightedBackgroundColor},
    };
    for (const auto& look : looks) {
        eraseButton->setTitleColor(look.title, look.state);
        eraseButton->setBackgroundImage(swatch(look.background), look.state);
    }
    // The border is a layer property, not a per-state button setting, so it is set here by hand
    // and has to be refreshed whenever enabled or selected changes.
    updateEraseButtonBorder();
}

void EditorViewController::setupConstraints() {
    const auto root = view();
    // These constraints are kept as members because the subtoolbar slides change their constants
    // and swap them for the subtoolbar set.
    constraintToBottomForToolbar = toolbar->bottomAnchor().constraint(root->bottomAnchor());
    constraintToToolbarForUndoButton =
        undoButton->bottomAnchor().constraint(toolbar->topAnchor(), -buttonGap);
    constraintToToolbarForRedoButton =
        redoButton->bottomAnchor().constraint(toolbar->topAnchor(), -buttonGap);
    constraintToToolbarForEraseButton =
        eraseButton->bottomAnchor().constraint(toolbar->topAnchor(), -buttonGap);
    // Unlike undo, redo and erase, the compare button and the shade sit directly on the toolbar's
    // top with no gap.
    constraintToToolbarForRecoverButton = recoverButton->bottomAnchor().constraint(toolbar->topAnchor());
    constraintToToolbarForGradientView = gradientView->bottomAnchor().constraint(toolbar->topAnchor());
    for (const std::shared_ptr<ui::View>& canvas :
         {std::shared_ptr<ui::View>(canvasView), std::shared_ptr<ui::View>(retouchCanvasView)}) {
        // Both canvases get the same frame, from the safe area's top to subtoolbarHeight above the
        // root's bottom, so swapping their visibility keeps the picture in place.
        ui::LayoutConstraint::activate({
            canvas->topAnchor().constraint(root->safeAreaLayoutGuide()->topAnchor()),
            canvas->bottomAnchor().constraint(root->bottomAnchor(), -subtoolbarHeight),
            canvas->leadingAnchor().constraint(root->leadingAnchor()),
            canvas->trailingAnchor().constraint(root->trailingAnchor()),
        });
    }
    ui::LayoutConstraint::activate({
        toolbar->leadingAnchor().constraint(root->leadingAnchor()),
        toolbar->trailingAnchor().constraint(root->trailingAnchor()),
        constraintToBottomForToolbar,
        undoButton->leadingAnchor().constraint(root->leadingAnchor(), buttonSideInset),
        constraintToToolbarForUndoButton,
        redoButton->leadingAnchor().constraint(undoButton->trailingAnchor(), buttonGap),
        constraintToToolbarForRedoButton,
        eraseButton->widthAnchor().constraint(eraseWidth),
        eraseButton->heightAnchor().constraint(eraseHeight),
        eraseButton->centerXAnchor().constraint(root->centerXAnchor()),
        constraintToToolbarForEraseButton,
        recoverButton->trailingAnchor().constraint(root->trailingAnchor(), -buttonSideInset),
        constraintToToolbarForRecoverButton,
        gradientView->leadingAnchor().constraint(root->leadingAnchor()),
        gradientView->trailingAnchor().constraint(root->trailingAnchor()),
        gradientView->heightAnchor().constraint(shadeHeight),
        constraintToToolbarForGradientView,
    });
    for (const std::shared_ptr<ui::View>& popup :
         {std::shared_ptr<ui::View>(widthPopupView), std::shared_ptr<ui::View>(opacityPopupView)}) {
        ui::LayoutConstraint::activate({
            popup->centerXAnchor().constraint(root->centerXAnchor()),
            popup->centerYAnchor().constraint(root->centerYAnchor(), popupCentreBelowMiddle),
            popup->widthAnchor().constraint(popupSize),
            popup->heightAnchor().constraint(popupSize),
        });
    }
}

// ---- The buttons ----

void EditorViewController::updateUI() {
    // Logs the history mode on every refresh.
    ns::print("model.historyMode =", model->historyMode());
    const HistoryProvider& history = model->currentHistoryProvider();
    const ui::Color usable = ui::Color::white();
    const ui::Color dimmed = ui::Color::white(1, dimmedAlpha);
    // An index of 0 or below means there is nothing to undo; undo and compare are then dimmed only
    // by their tint.
    if (history.currentIndex <= 0) {
        undoButton->setTintColor(dimmed);
        recoverButton->setTintColor(dimmed);
    } else {
        undoButton->setTintColor(usable);
        recoverButton->setTintColor(usable);
        recoverButton->setUserInteractionEnabled(true);
    }
    redoButton->setTintColor(model->canRedo() ? usable : dimmed);
    // The save item appears only in global mode and only once the global history has moved past
    // its first entry.
    if (model->historyMode() == HistoryMode::local) {
        navigationItem().setRightBarButtonItem(nullptr);
    } else {
        navigationItem().setRightBarButtonItem(
            model->globalHistoryProvider->currentIndex > 0 ? exportButtonItem : nullptr);
    }
}

void EditorViewController::updateEraseButtonBorder() {
    // Disabled wins over selected, and selected over normal, matching the order in which the
    // button shows its states.
    const std::optional<ui::Color>& border = !eraseButton->isEnabled()   ? eraseButtonDisabledBorderColor
                                             : eraseButton->isSelected() ? eraseButtonSelectedBorderColor
                                                                         : eraseButtonNormalBorderColor;
    // The layer takes a cg colour, so the optional ui colour is converted, and an empty one clears
    // the border.
    eraseButton->layer()->setBorderColor(border ? std::optional<cg::Color>(*border) : std::nullopt);
}

void EditorViewController::fadeUndoAndRedo(double alpha) {
    // Undo and redo fade together over fadeDuration to the same alpha.
    ui::View::animate(fadeDuration, [&] {
        undoButton->setAlpha(alpha);
        redoButton->setAlpha(alpha);
    });
}

// ---- The bar slides ----

void EditorViewController::animateLayout(std::function<void(EditorViewController&)> then) {
    // The completion holds the screen weakly, so a screen closed mid-animation is not kept alive
    // and the chained step is skipped.
    const auto weak = ns::weakSelf(this);
    ui::View::animate(
        slideStepDuration, [&] { view()->layoutIfNeeded(); },
        [weak, then = std::move(then)](bool) {
            const auto strong = weak.lock();
            if (strong && then) then(*strong);
        });
}

// Both lists name the same five views in the same order, so activating one and deactivating the
// other swaps every rider at once.
std::vector<std::shared_ptr<ui::LayoutConstraint>> EditorViewController::ridingOnToolbar() const {
    return {constraintToToolbarForUndoButton, constraintToToolbarForRedoButton, constraintToToolbarForEraseButton,
            constraintToToolbarForRecoverButton, constraintToToolbarForGradientView};
}

std::vector<std::shared_ptr<ui::LayoutConstraint>> EditorViewController::ridingOnSubtoolbar() const {
    return {constraintToSubtoolbarForUndoButton, constraintToSubtoolbarForRedoButton,
            constraintToSubtoolbarForEraseButton, constraintToSubtoolbarForRecoverButton,
            constraintToSubtoolbarForGradientView};
}

void EditorViewController::rideOnSubtoolbar(bool onSubtoolbar) {
    // Both sets may be active between two layouts; each activation settles
    // at the next one.
    if (onSubtoolbar) {
        ui::LayoutConstraint::deactivate(ridingOnToolbar());
        ui::LayoutConstraint::activate(ridingOnSubtoolbar());
    } else {
        ui::LayoutConstraint::activate(ridingOnToolbar());
        ui::LayoutConstraint::deactivate(ridingOnSubtoolbar());
    }
}

void EditorViewController::showSubtoolbar() {
    // Two steps: first the toolbar drops by its own height while the riders move onto the
    // subtoolbar, then the subtoolbar's bottom goes to 0 and it slides up.
    if (constraintToBottomForToolbar) constraintToBottomForToolbar->setConstant(toolbar->frame().height());
    rideOnSubtoolbar(true);
    animateLayout([](EditorViewController& editor) {
        if (editor.constraintToBottomForSubtoolbar) editor.constraintToBottomForSubtoolbar->setConstant(0);
        editor.animateLayout();
    });
}

void EditorViewController::hideSubtoolbar(const std::shared_ptr<ui::View>& bar) {
    // Without a subtoolbar constraint there is nothing to slide, so the bar stays in place.
    if (!constraintToBottomForSubtoolbar) return;
    // Reverse of showSubtoolbar: the bar drops by its intrinsic height, then the toolbar returns
    // and the riders go back to it, and after the second animation the bar leaves the hierarchy.
    constraintToBottomForSubtoolbar->setConstant(bar->intrinsicContentSize().height);
    // Held weakly so the chained completions do not keep a bar that has already gone.
    const std::weak_ptr<ui::View> weakBar = bar;
    animateLayout([weakBar](EditorViewController& editor) {
        if (editor.constraintToBottomForToolbar) editor.constraintToBottomForToolbar->setConstant(0);
        editor.rideOnSubtoolbar(false);
        editor.animateLayout([weakBar](EditorViewController&) {
            if (const auto bar = weakBar.lock()) bar->removeFromSuperview();
        });
    });
}

// ---- Undo, redo and compare ----

void EditorViewController::didTapUndoButton() {
    // The retouch tool steps its own command list by -1 or +1 instead of the model's history.
    if (currentToolType == ToolType::retouch) return stepRetouchCommands(-1);
    stepHistory(model->undo(), true);
}

void EditorViewController::didTapRedoButton() {
    if (currentToolType == ToolType::retouch) return stepRetouchCommands(1);
    stepHistory(model->redo(), false);
}

void EditorViewController::stepHistory(std::shared_ptr<ui::Image> image, bool undo) {
    // A missing image means the model gave no step, so the screen stays as it is.
    if (!image) return;
    // A picture of the history comes back at full size, and converting it
    // for the canvas takes a while: it runs on a worker, as Apply's does.
    // Until the canvas shows it, no view takes a tap: a stroke or a slider
    // would edit the picture the step left, a second step would overtake it.
    steppingHistory = std::make_unique<ui::BusyIndicator>(view(), view()->subviews());
    const auto weak = ns::weakSelf(this);
    // The image is captured so it stays alive until the canvas shows it, and the undo flag is kept
    // for the texture check below.
    canvasView->prepareRelevantImage(image, [weak, image, undo] {
        const auto editor = weak.lock();
        if (!editor) return;
        // Dropping the indicator ends the block on taps before the step is shown.
        editor->steppingHistory.reset();
        editor->showHistoryStep(image);
        // The canvas has let go of the picture the step left. Reading the
        // reached one settled the histories' pictures while the canvas still
        // held the left one: settled again, its pixels go now.
        historypictures::settle();
        CanvasView& canvas = *editor->canvasView;
        // Only after an undo in move rendering is the canvas's temporary manual texture dropped.
        if (undo && canvas.renderType == CanvasRenderType::move) canvas.tempTextureForManual.reset();
    });
}

// Reload first, so updateUI, the haptic and the slider resets all follow a canvas that already
// shows the step.
void EditorViewController::showHistoryStep(const std::shared_ptr<ui::Image>& image) {
    reloadCanvas(image);
    updateUI();
    playSelectionHaptic();
    resetSlidersAfterReload();
}

void EditorViewController::resetSlidersAfterReload() {
    // The canvas now holds the history's image with every released step in
    // it: a slider left where it was would apply its step a second time, and
    // a brush would keep a size its slider no longer shows.
    resetBrushSizes(true);
    resetBodySliders();
    resetAdjustSliders();
    resetFaceSliders();
}

void EditorViewController::didTouchDownRecoverButton() {
    // The retouch canvas compares through its display mode, and compare_ remembers that this press
    // used it.
    if (currentToolType == ToolType::retouch) {
        compare_ = Compare::retouch;
        return setRetouchDisplayMode(RetouchDisplayMode::original);
    }
    const auto original = model->originalImage();
    const auto current = model->currentImage();
    // Nothing to compare when either image is missing or both are the same object; compare_ then
    // stays none, so the release does nothing.
    if (!original || !current || original == current) return;
    // A body tool's on-canvas control is hidden while the original shows, and the release shows it
    // again.
    if (bodyTool(canvasView->renderType)) canvasView->hideControl(toolTypeOf(canvasView->renderType));
    withoutActions([&] {
        canvasView->bufferView->imageView->setImage(original);
        canvasView->bufferView->canvasMetalLayer->setHidden(true);
    });
    playSelectionHaptic();
    compare_ = Compare::canvas;
}

void EditorViewController::didTouchUpRecoverButton() {
    // The exchange reads and clears the press in one step, so a second release, from touch-up and
    // cancel both firing, finds none.
    const Compare pressed = std::exchange(compare_, Compare::none);
    // A release while retouching, or after a retouch press, restores the retouch view's current
    // mode whatever tool is active now.
    if (currentToolType == ToolType::retouch || pressed == Compare::retouch) {
        return setRetouchDisplayMode(RetouchDisplayMode::current);
    }
    // Only a press that switched is undone, whatever happened meanwhile (an
    // undo or an Apply with another finger): the canvas shows the active
    // history's current image and its live layer again.
    if (pressed != Compare::canvas) return;
    if (bodyTool(canvasView->renderType)) canvasView->showControl(toolTypeOf(canvasView->renderType));
    withoutActions([&] {
        canvasView->bufferView->imageView->setImage(model->currentImage());
        canvasView->bufferView->canvasMetalLayer->setHidden(false);
    });
    playSelectionHaptic();
}

// ---- Save ----

void EditorViewController::didTapExportButton() {
    openExport();
}

void EditorViewController::openExport() {
    if (model->eventProvider) model->eventProvider->logHomeSave();
    // The screen passes itself weakly as the export delegate; with no wireframe or no controller
    // back, nothing is presented.
    const auto exportController = wireframe ? wireframe->makeExport(ns::weakSelf(this)) : nullptr;
    if (!exportController) return;
    exportController->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    present(exportController, true);
}

void EditorViewController::exportViewControllerDidClose(
    const std::shared_ptr<ui::ViewController>& controller) {
    // A save there let go of the memory kept for edits; coming back maps it
    // again, off the main thread, before the next stroke wants it.
    canvasView->pictureMemoryWasLetGo();
    // The export controller is dismissed only after the canvas has been told its memory went.
    if (controller) controller->dismiss(true);
}

// ---- The Metal canvas's reports ----

void EditorViewController::canvasViewDidCommit(std::shared_ptr<ui::Image> image) {
    // The committed image goes into whichever history is current, local or global, and updateUI
    // then refreshes undo, redo and save.
    model->currentHistoryProvider().add(std::move(image));
    updateUI();
}

void EditorViewController::canvasViewDidEndMove() {
    // These flags only record that the move, shrink or grow tool was used at least once.
    didUseMove = true;
}
void EditorViewController::canvasViewDidEndShrink() {
    didUseShrink = true;
}
void EditorViewController::canvasViewDidEndGrow() {
    didUseGrow = true;
}

void EditorViewController::canvasViewWillEditFaceControl() {
    // Pending face edits are committed before another face control is edited, then the face
    // sliders are reset.
    if (canvasView->hasChanges) commitFaceChanges();
    resetFaceSliders();
}

void EditorViewController::canvasViewWillEditBodyControl() {
    // Same pattern for body controls: commit any pending changes, then reset the body sliders.
    if (canvasView->hasChanges) commitBodyChanges();
    resetBodySliders();
}

}  // namespace quillmoren
