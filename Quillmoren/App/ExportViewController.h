#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Quillmoren/App/ExportContentView.h"
#include "Quillmoren/App/ExportViewModel.h"
#include "Quillmoren/App/ExportViewWireframe.h"
#include "Quillmoren/Screens/ExportViewControllerDelegate.h"
#include "Quillmoren/Screens/ViewController.h"
#include "platform/ui/Photos/PhotoAlbum.h"

namespace ui {
class BusyIndicator;
class Button;
class Font;
class StackView;
}  // namespace ui

namespace quillmoren {

// The last step: the global history's current image alone ("SINGLE") or
// beside its first image ("BEFORE | AFTER"), with Save (to the saved-photos
// album, the outcome told in an alert) and Share (the share sheet). The
// close item tells the delegate, which dismisses the screen. It shows
// "SINGLE" each time it comes on screen.
//
// Build it with std::make_shared: its buttons, bar item and the album
// write's completion refer to it weakly.
class ExportViewController : public ViewController {
public:
    static constexpr const char* successTitle = "Success";
    static constexpr const char* successMessage = "Image saved to photo library";
    static constexpr const char* warningTitle = "Warning";
    static constexpr const char* warningMessage = "Quillmoren requires access to gallery to save your photo";

    // The message of the "Warning" alert for a failed write: the access
    // message where the system refused the program the album, otherwise
    // what happened, in plain words, with the album's folder where it helps.
    static std::string saveFailureMessage(const ui::PhotoAlbumError& error);

    ExportViewController(std::shared_ptr<ExportViewModel> model,
                         std::shared_ptr<ExportViewWireframe> wireframe);
    // Stops the program: the screen is built in code only.
    explicit ExportViewController(const ns::Coder& coder);
    ~ExportViewController() override;

    // The editor; set by the resolver after construction.
    std::weak_ptr<ExportViewControllerDelegate> delegate;
    const std::shared_ptr<ExportViewModel> model;
    // The screen asks it for nothing.
    const std::shared_ptr<ExportViewWireframe> wireframe;
    // Made when the view loads.
    std::shared_ptr<ExportContentView> contentView;
    std::shared_ptr<ui::Button> singleButton;
    std::shared_ptr<ui::Button> beforeAfterButton;
    std::shared_ptr<ui::StackView> stackView;
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::Button> shareButton;
    // While a save's write is under way: Save takes no tap, and past a
    // moment the screen shows that it is busy.
    std::unique_ptr<ui::BusyIndicator> saving;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void didTapCloseButton();
    void didTapSingleButton() { selectSingleLayout(); }
    void didTapBeforeAfterButton() { selectDoubleLayout(); }
    void didTapSaveButton() { saveImage(); }
    void didTapShareButton() { shareImage(); }
    // The album write's completion: the outcome in an alert.
    void didFinishSavingImage(const std::shared_ptr<ui::Image>& image,
                              const std::optional<ui::PhotoAlbumError>& error, void* contextInfo);

protected:
    virtual void setupViews();
    virtual void setupConstraints();
    virtual void selectSingleLayout();
    virtual void selectDoubleLayout();
    virtual void saveImage();
    virtual void shareImage();

private:
    // The current entry of the global history; none when it is empty.
    std::shared_ptr<ui::Image> currentImage() const;
    void showSaveResultAlert(const std::optional<ui::PhotoAlbumError>& error);
    void selectLayout(ExportContentViewStyle style);
    // A system button with a white title in `font`.
    std::shared_ptr<ui::Button> makeButton(const std::string& title, std::shared_ptr<const ui::Font> font);
};

}  // namespace quillmoren
