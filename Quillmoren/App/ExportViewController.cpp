/*
 * Builds the export screen, which previews and hands out the history's current image. The
 * preview's two images are read from the history provider once, when the view loads. The two
 * layout buttons recolour themselves and restyle the preview, and every appearance goes back to
 * the single layout. Save writes the current image to the photo album behind a busy indicator and
 * answers with an alert, Share presents the share sheet, and Close only tells the delegate.
 */
#include "Quillmoren/App/ExportViewController.h"

#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "Quillmoren/Editor/HistoryPictures.h"
#include "platform/ns/Coder.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/Controllers/BarButtonItem.h"
#include "platform/ui/FeedbackGenerator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Photos/ActivityViewController.h"
#include "platform/ui/StackView.h"

namespace quillmoren {

namespace {

// Sizes in points; sideInset is applied on both sides, so Save and Share are the screen width less
// 60.
constexpr double layoutFontSize = 14;
constexpr double actionFontSize = 20;
constexpr double cornerRadius = 16;
constexpr double actionHeight = 60;
constexpr double sideInset = 30;
constexpr double layoutButtonSpacing = 20;

}  // namespace

ExportViewController::ExportViewController(std::shared_ptr<ExportViewModel> model,
                                           std::shared_ptr<ExportViewWireframe> wireframe)
    : model(std::move(model)), wireframe(std::move(wireframe)) {}

ExportViewController::ExportViewController(const ns::Coder& coder) : ViewController(coder) {}

ExportViewController::~ExportViewController() = default;

// Returns the image of the history entry at currentIndex, or null when the index is outside the
// entries; callers take null as nothing to export.
std::shared_ptr<ui::Image> ExportViewController::currentImage() const {
    const HistoryProvider& history = *model->historyProvider;
    // An index past the entries (never the case while the history keeps its
    // rules) is taken as no current entry rather than read.
    if (history.currentIndex < 0 || history.currentIndex >= static_cast<std::int64_t>(history.history.size()))
        return nullptr;
    return history.history[static_cast<std::size_t>(history.currentIndex)].image;
}

void ExportViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("Export");
    setupViews();
    setupConstraints();
    // Applied here so the preview has its style and button colours before the first appearance.
    selectSingleLayout();
    // Loaded ahead; nothing in the export flow shows it.
    model->adProvider->loadRewarded();
}

void ExportViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Each appearance resets the preview to the single layout, dropping a before-and-after choice
    // made earlier.
    selectSingleLayout();
}

std::shared_ptr<ui::Button> ExportViewController::makeButton(const std::string& title,
                                                             std::shared_ptr<const ui::Font> font) {
    // The look shared by all four buttons: white title, the given font, Auto Layout on. Callers
    // add background, border and target.
    auto button = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    button->setTitle(title, ui::ControlState::normal);
    button->setTitleColor(ui::Color::white(), ui::ControlState::normal);
    button->titleLabel()->setFont(std::move(font));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

void ExportViewController::setupViews() {
    const auto root = view();
    const auto me = ns::sharedSelf(this);

    auto close = std::make_shared<ui::BarButtonItem>(ui::AssetCatalog::image("cancel-button"),
                                                     ui::BarButtonItem::Style::plain, me,
                                                     &ExportViewController::didTapCloseButton);
    close->setTintColor(ui::Color::white());
    navigationItem().setLeftBarButtonItem(close);

    root->setBackgroundColor(ui::AssetCatalog::color("app_fgColor"));

    // The preview's images are read once, now.
    const auto current = currentImage();
    contentView = std::make_shared<ExportContentView>();
    // front() is read only when current is non-null, which means currentIndex is in range and the
    // history has at least one entry; otherwise both layers start empty.
    contentView->setOriginalImage(current ? model->historyProvider->history.front().image : nullptr);
    contentView->setRelevantImage(current);
    contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(contentView);

    singleButton = makeButton("SINGLE", interMedium()->withSize(layoutFontSize));
    singleButton->addTarget(me, &ExportViewController::didTapSingleButton, ui::ControlEvents::touchUpInside);
    beforeAfterButton = makeButton("BEFORE | AFTER", interMedium()->withSize(layoutFontSize));
    beforeAfterButton->addTarget(me, &ExportViewController::didTapBeforeAfterButton,
                                 ui::ControlEvents::touchUpInside);

    // The stack view sizes itself from its two buttons, so only its centre and bottom are
    // constrained.
    stackView = std::make_shared<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{singleButton, beforeAfterButton});
    stackView->setSpacing(layoutButtonSpacing);
    stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stackView);

    saveButton = makeButton("Save", interSemiBold()->withSize(actionFontSize));
    saveButton->layer()->setCornerRadius(cornerRadius);
    saveButton->addTarget(me, &ExportViewController::didTapSaveButton, ui::ControlEvents::touchUpInside);
    saveButton->setBackgroundColor(ui::AssetCatalog::color("app_acColor"));
    root->addSubview(saveButton);

    shareButton = makeButton("Share", interSemiBold()->withSize(actionFontSize));
    const auto accent = ui::AssetCatalog::color("app_acColor");
    shareButton->layer()->setBorderWidth(1);
    // The border takes a cg::Color, so a missing accent colour leaves the border colour unset.
    shareButton->layer()->setBorderColor(accent ? std::optional<cg::Color>(*accent) : std::nullopt);
    shareButton->layer()->setCornerRadius(cornerRadius);
    shareButton->addTarget(me, &ExportViewController::didTapShareButton, ui::ControlEvents::touchUpInside);
    // Share is drawn as an outline, with an accent title and border and no background, against
    // Save's filled accent.
    shareButton->setTitleColor(accent, ui::ControlState::normal);
    root->addSubview(shareButton);
}

void ExportViewController::setupConstraints() {
    const auto root = view();
    const auto& safeArea = root->safeAreaLayoutGuide();
    // The preview takes what is left between the safe area's top and 24
    // points above the layout buttons; Save and Share stand on the safe
    // area's bottom.
    ui::LayoutConstraint::activate({
        contentView->topAnchor().constraint(safeArea->topAnchor()),
        contentView->bottomAnchor().constraint(stackView->topAnchor(), -24),
        contentView->leadingAnchor().constraint(root->leadingAnchor()),
        contentView->trailingAnchor().constraint(root->trailingAnchor()),
        stackView->centerXAnchor().constraint(root->centerXAnchor()),
        stackView->bottomAnchor().constraint(saveButton->topAnchor(), -24),
        saveButton->bottomAnchor().constraint(shareButton->topAnchor(), -8),
        saveButton->leadingAnchor().constraint(root->leadingAnchor(), sideInset),
        saveButton->trailingAnchor().constraint(root->trailingAnchor(), -sideInset),
        saveButton->heightAnchor().constraint(actionHeight),
        shareButton->bottomAnchor().constraint(safeArea->bottomAnchor()),
        shareButton->leadingAnchor().constraint(root->leadingAnchor(), sideInset),
        shareButton->trailingAnchor().constraint(root->trailingAnchor(), -sideInset),
        shareButton->heightAnchor().constraint(actionHeight),
    });
}

// ---- Layouts ----

void ExportViewController::selectLayout(ExportContentViewStyle style) {
    const bool single = style == ExportContentViewStyle::singleLayout;
    const auto accent = ui::AssetCatalog::color("app_acColor");
    // The chosen layout's title takes the accent colour and the other turns white.
    singleButton->setTitleColor(single ? accent : ui::Color::white(), ui::ControlState::normal);
    beforeAfterButton->setTitleColor(single ? ui::Color::white() : accent, ui::ControlState::normal);
    contentView->style = style;
    contentView->setNeedsLayout();
    // setNeedsLayout then layoutIfNeeded runs layoutSubviews at once, so the new frames are set
    // within this call.
    contentView->layoutIfNeeded();
}

void ExportViewController::selectSingleLayout() {
    selectLayout(ExportContentViewStyle::singleLayout);
}

void ExportViewController::selectDoubleLayout() {
    selectLayout(ExportContentViewStyle::doubleLayout);
}

// ---- Save, Share, Close ----

void ExportViewController::saveImage() {
    // One tap, one file: a tap while a write is under way is not taken.
    if (saving) return;
    // The haptic tick fires before the image check, so a tap with no current image still gives
    // feedback.
    ui::SelectionFeedbackGenerator().selectionChanged();
    const auto image = currentImage();
    if (!image) return;
    // Its presence is what the guard above checks; it is built on the preview with Save passed in,
    // for the length of the write.
    saving = std::make_unique<ui::BusyIndicator>(contentView, std::vector<std::shared_ptr<ui::View>>{saveButton});
    // The completion holds the screen weakly: a screen closed before the
    // write ends shows nothing. The write thread reads the history's picture:
    // its hold comes back on the main queue.
    ui::imageWriteToSavedPhotosAlbum(historypictures::lentOffTheMainThread(image), ns::sharedSelf(this),
                                     [](ExportViewController& screen, const std::shared_ptr<ui::Image>& saved,
                                        const std::optional<ui::PhotoAlbumError>& error) {
                                         // Reset before the alert, so the indicator is gone and
                                         // the next Save tap is taken again.
                                         screen.saving.reset();
                                         screen.didFinishSavingImage(saved, error, nullptr);
                                     });
    // Logged as the write is asked for, before its outcome is known.
    model->eventProvider->logExportSave();
}

void ExportViewController::didFinishSavingImage(const std::shared_ptr<ui::Image>&,
                                                const std::optional<ui::PhotoAlbumError>& error, void*) {
    // Called for success and failure alike; a null error means success.
    showSaveResultAlert(error);
}

std::string ExportViewController::saveFailureMessage(const ui::PhotoAlbumError& error) {
    using Kind = ui::PhotoAlbumError::Kind;
    // Example: a folder named Pictures gives " (Pictures)"; an empty folder adds nothing.
    const std::string folder = error.folder.empty() ? std::string() : " (" + error.folder + ")";
    switch (error.kind) {
        case Kind::accessDenied:
            // Access refusal uses the fixed warning text, with no folder named.
            return warningMessage;
        case Kind::noSpace:
            return "There is no space left on the disk to save your photo" + folder + ".";
        case Kind::folderNotWritable:
            if (error.folder.empty()) return "There is no Pictures folder to save your photo in.";
            return "The folder " + error.folder + " cannot be written, so your photo was not saved.";
        case Kind::fileNotWritten:
            // Falls through to the generic message below, as would any kind not listed.
            break;
    }
    return "The file of your photo could not be written" + folder + ".";
}

void ExportViewController::showSaveResultAlert(const std::optional<ui::PhotoAlbumError>& error) {
    // An error picks the warning title and a message chosen by its kind; no error picks the
    // success pair.
    auto alert = std::make_shared<ui::AlertController>(error ? warningTitle : successTitle,
                                                       error ? saveFailureMessage(*error) : successMessage,
                                                       ui::AlertController::Style::alert);
    alert->addAction(std::make_shared<ui::AlertAction>("OK", ui::AlertAction::Style::default_));
    present(alert, true);
}

void ExportViewController::shareImage() {
    ui::SelectionFeedbackGenerator().selectionChanged();
    const auto image = currentImage();
    if (!image) return;
    // Its Save writes on the album's thread, as Save does.
    present(std::make_shared<ui::ActivityViewController>(
                std::vector<std::shared_ptr<ui::Image>>{historypictures::lentOffTheMainThread(image)}),
            true);
    // Logged once the sheet is presented, whatever the user then does in it.
    model->eventProvider->logExportShare();
}

void ExportViewController::didTapCloseButton() {
    // Nothing happens when the delegate is gone; the screen does not dismiss itself.
    if (const auto listener = delegate.lock()) listener->exportViewControllerDidClose(shared_from_this());
}

}  // namespace quillmoren
