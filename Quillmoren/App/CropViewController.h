#pragma once

#include <memory>

#include "Quillmoren/App/CropView.h"
#include "Quillmoren/App/CropViewControllerDelegate.h"
#include "Quillmoren/App/CropViewModel.h"
#include "Quillmoren/App/CropViewWireframe.h"
#include "Quillmoren/Screens/ViewController.h"
#include "platform/ui/CollectionView.h"

namespace ns {
struct Notification;
}
namespace ui {
class Button;
class Label;
}  // namespace ui

namespace quillmoren {

// The step between the photo choice and the editor: the photo in a crop view
// under a crop rectangle, a strip of the ten formats and Next. Next asks for
// an interstitial and, once it is closed (or at once when none shows), logs
// "crop_next" when the format changed since the last Next, cuts the photo
// and pushes the editor for the cut. Close in the navigation bar dismisses
// the whole crop flow.
//
// Build it with std::make_shared: the strip, the bar item, the buttons and
// the ad's completion refer to it weakly once its view loads.
class CropViewController : public ViewController,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegate {
public:
    static constexpr const char* cellReuseIdentifier = "Cell";
    static constexpr cg::Size itemSize{60, 80};
    static constexpr double itemSpacing = 16;
    static constexpr double stripInset = 16;

    CropViewController(std::shared_ptr<CropViewModel> model, std::shared_ptr<CropViewWireframe> wireframe);
    // Stops the program: the screen is built in code only.
    explicit CropViewController(const ns::Coder& coder);

    std::weak_ptr<CropViewControllerDelegate> delegate;
    const std::shared_ptr<CropViewModel> model;
    const std::shared_ptr<CropViewWireframe> wireframe;
    // Made when the view loads.
    std::shared_ptr<CropView> cropView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::CollectionView> collectionView;
    std::shared_ptr<ui::Button> nextButton;
    // A format change was announced since the last Next.
    bool didChangeCropFormat = false;

    void viewDidLoad() override;

    // The format strip.
    std::size_t numberOfItemsInSection(ui::CollectionView& collectionView, std::size_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          const ui::IndexPath& indexPath) override;
    // Also for the item already selected: the rectangle is placed again.
    void didSelectItemAt(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

    void didTapCloseButton();
    void didTapNextButton();
    void didChangeCropFormatNotification(const ns::Notification& notification);

protected:
    virtual void setupViews();
    virtual void setupConstraints();
    // What Next does once the interstitial is out of the way.
    virtual void proceedToEditor();
};

}  // namespace quillmoren
