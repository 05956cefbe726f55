#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Controllers/ViewController.h"

namespace ui {

class BusyIndicator;
class Button;
class Image;
class ImageView;
class Label;

// The share sheet for an image: a sheet (the default presentation style)
// showing the image, with "Copy" (the image to the clipboard), "Save Image"
// (a new file in the saved-photos album) and "Close" (dismisses the sheet).
// Copy and Save Image leave the sheet open and say how they went in a line
// above the buttons; nothing is reported to the presenter. Save Image takes
// no tap while its write is under way, and shows that it is busy
// (BusyIndicator).
class ActivityViewController : public ViewController {
public:
    static constexpr const char* copiedText = "Copied";
    static constexpr const char* savedText = "Saved to Photos";
    static constexpr const char* saveFailedText = "The image could not be saved";

    // The sheet offers the first image of `activityItems`.
    explicit ActivityViewController(std::vector<std::shared_ptr<Image>> activityItems);
    ~ActivityViewController() override;

    const std::vector<std::shared_ptr<Image>>& activityItems() const { return activityItems_; }

    // The views (none before the view loads).
    const std::shared_ptr<ImageView>& previewView() const { return preview_; }
    const std::shared_ptr<Button>& copyButton() const { return copyButton_; }
    const std::shared_ptr<Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<Label>& statusLabel() const { return statusLabel_; }

    void loadView() override;

private:
    std::shared_ptr<Image> image() const;
    void copyTapped();
    void saveTapped();
    void closeTapped();
    void showStatus(const std::string& text);

    std::vector<std::shared_ptr<Image>> activityItems_;
    std::shared_ptr<ImageView> preview_;
    std::shared_ptr<Button> copyButton_;
    std::shared_ptr<Button> saveButton_;
    std::shared_ptr<Button> closeButton_;
    std::shared_ptr<Label> statusLabel_;
    // While Save Image's write is under way.
    std::unique_ptr<BusyIndicator> saving_;
};

}  // namespace ui
