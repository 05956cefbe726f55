/*
 * Builds the share sheet's views in loadView and wires its three buttons to this controller.
 * ShareSheetView keeps a reference to the controller and reads the views back through its getters
 * on each layout. Copy and Save report through the status label. While a save is under way,
 * saving_ is set and further Save taps are ignored. The save completion holds the controller
 * weakly, so it does nothing once the sheet is gone.
 */
#include "platform/ui/Photos/ActivityViewController.h"

#include <algorithm>

#include "platform/ns/SharedSelf.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Photos/ShareActions.h"
#include "platform/ui/Screen.h"

namespace ui {
namespace {

constexpr double margin = 20;
constexpr double headerHeight = 56;
constexpr double buttonHeight = 50;
constexpr double buttonGap = 10;
constexpr double statusHeight = 32;
constexpr Color sheetColor = Color::white(0.95, 1);
constexpr Color buttonColor = Color::white();

// The sheet's root view: Close at the top right, the preview in the room
// left above the status line and the two action buttons at the bottom.
class ShareSheetView : public View {
public:
    // The layout reads the controller's views, which exist only after loadView, so the controller
    // has to outlive this view.
    ShareSheetView(const cg::Rect& frame, const ActivityViewController& sheet) : View(frame), sheet_(sheet) {}
    // Lays out from the bottom up. With a height of 800 and a bottom safe inset of 34, Save sits
    // at y 696, Copy at 636, the status line at 604, and the preview fills 56 to 604, a height of
    // 548. max keeps the preview's height at zero or more on short sheets.
    void layoutSubviews() override {
        const cg::Rect b = bounds();
        const double width = b.size.width - 2 * margin;
        const cg::Size close = sheet_.closeButton()->intrinsicContentSize();
        sheet_.closeButton()->setFrame({b.maxX() - margin - close.width, 0, close.width, headerHeight});
        double y = b.maxY() - safeAreaInsets().bottom - margin - buttonHeight;
        sheet_.saveButton()->setFrame({margin, y, width, buttonHeight});
        y -= buttonGap + buttonHeight;
        sheet_.copyButton()->setFrame({margin, y, width, buttonHeight});
        y -= statusHeight;
        sheet_.statusLabel()->setFrame({margin, y, width, statusHeight});
        sheet_.previewView()->setFrame({margin, headerHeight, width, std::max(0.0, y - headerHeight)});
    }

private:
    const ActivityViewController& sheet_;
};

std::shared_ptr<Button> makeActionButton(const std::string& title) {
    auto button = std::make_shared<Button>(Button::ButtonType::system);
    button->setTitle(title, ControlState::normal);
    button->titleLabel()->setFont(Font::systemFont(17));
    button->setBackgroundColor(buttonColor);
    button->layer()->setCornerRadius(12);
    return button;
}

}  // namespace

ActivityViewController::ActivityViewController(std::vector<std::shared_ptr<Image>> activityItems)
    : activityItems_(std::move(activityItems)) {}

ActivityViewController::~ActivityViewController() = default;

// A null image leads loadView to disable Copy and Save, and both tap handlers return early on it.
std::shared_ptr<Image> ActivityViewController::image() const {
    return activityItems_.empty() ? nullptr : activityItems_.front();
}

void ActivityViewController::loadView() {
    // The sheet is sized to the main screen's bounds; layoutSubviews recomputes the children from
    // it.
    auto view = std::make_shared<ShareSheetView>(Screen::main().bounds(), *this);
    view->setBackgroundColor(sheetColor);
    preview_ = std::make_shared<ImageView>();
    preview_->setContentMode(View::ContentMode::scaleAspectFit);
    preview_->setImage(image());
    copyButton_ = makeActionButton("Copy");
    saveButton_ = makeActionButton("Save Image");
    closeButton_ = std::make_shared<Button>(Button::ButtonType::system);
    closeButton_->setTitle("Close", ControlState::normal);
    closeButton_->titleLabel()->setFont(Font::systemFont(17, FontWeight::semibold));
    statusLabel_ = std::make_shared<Label>();
    statusLabel_->setFont(Font::systemFont(13));
    statusLabel_->setTextColor(Color::systemGray());
    statusLabel_->setTextAlignment(TextAlignment::center);
    for (const auto& v : std::vector<std::shared_ptr<View>>{preview_, statusLabel_, copyButton_, saveButton_, closeButton_})
        view->addSubview(v);

    const auto self = ns::sharedSelf(this);
    copyButton_->addTarget(self, &ActivityViewController::copyTapped, ControlEvents::touchUpInside);
    saveButton_->addTarget(self, &ActivityViewController::saveTapped, ControlEvents::touchUpInside);
    closeButton_->addTarget(self, &ActivityViewController::closeTapped, ControlEvents::touchUpInside);
    // Without an image, the buttons still appear but take no taps.
    if (!image()) {
        copyButton_->setEnabled(false);
        saveButton_->setEnabled(false);
    }
    setView(view);
}

void ActivityViewController::copyTapped() {
    if (!image()) return;
    ShareActions::copy(image());
    showStatus(copiedText);
}

void ActivityViewController::saveTapped() {
    // One tap, one file: Save Image takes no tap while its write is under way.
    if (!image() || saving_) return;
    // A non-null saving_ is the in-progress flag tested above; the completion resets it.
    saving_ = std::make_unique<BusyIndicator>(preview_, std::vector<std::shared_ptr<View>>{saveButton_});
    // The completion holds the controller weakly, so a sheet released before the write ends
    // receives no status.
    std::weak_ptr<ActivityViewController> weak = ns::sharedSelf(this);
    ShareActions::saveImage(image(), [weak](const std::optional<PhotoAlbumError>& error) {
        const auto self = weak.lock();
        if (!self) return;
        self->saving_.reset();
        self->showStatus(error ? saveFailedText : savedText);
    });
}

void ActivityViewController::closeTapped() { dismiss(true); }

void ActivityViewController::showStatus(const std::string& text) {
    // statusLabel_ is null until loadView has run.
    if (statusLabel_) statusLabel_->setText(text);
}

}  // namespace ui
