/*
 * Builds the crop screen in code and wires its parts together. viewDidLoad makes the views, then
 * the constraints that tie them to one another, then subscribes to the model's format notification
 * and selects the first format. The screen is its own strip data source and delegate, so every
 * strip tap goes through the model's select before the crop view is reshaped. The model posts its
 * notification on a later turn, so a tap only raises a flag here. That flag is read and cleared
 * when Next finally leads to the editor push.
 */
#include "Quillmoren/App/CropViewController.h"

#include "Quillmoren/App/CropCell.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "platform/ns/Coder.h"
#include "platform/ns/NotificationCenter.h"
#include "platform/ns/SharedSelf.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Controllers/BarButtonItem.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

namespace {

// Point sizes and lengths used by setupViews and setupConstraints; sideInset is applied as +30 on
// the leading edge and -30 on the trailing one, so Next is the screen width less 60.
constexpr double titleFontSize = 16;
constexpr double nextFontSize = 20;
constexpr double nextCornerRadius = 16;
constexpr double nextHeight = 60;
constexpr double sideInset = 30;

}  // namespace

// Both shared pointers are moved in; the view members stay empty until viewDidLoad, so nothing
// here touches them.
CropViewController::CropViewController(std::shared_ptr<CropViewModel> model,
                                       std::shared_ptr<CropViewWireframe> wireframe)
    : model(std::move(model)), wireframe(std::move(wireframe)) {}

CropViewController::CropViewController(const ns::Coder& coder) : ViewController(coder) {}

void CropViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // setupViews must run first: setupConstraints reads all four view members and would
    // dereference empty pointers otherwise.
    setupViews();
    setupConstraints();
    // Only this screen's own model counts: another crop flow's changes do not.
    ns::NotificationCenter::defaultCenter().addObserver(
        ns::sharedSelf(this), quillmoren::didChangeCropFormatNotification, model,
        [this](const ns::Notification& notification) { didChangeCropFormatNotification(notification); });
    // "Free", without telling anyone: nothing was selected before.
    collectionView->selectItem(ui::IndexPath{0, 0}, false);
    // Nothing is posted by this select because selectedItem is still empty; later strip taps are
    // what raise didChangeCropFormat. For example, tapping 1:1 next posts, and tapping Free after
    // that posts again.
    model->select(0);
    // So that an ad may be ready by the time Next is tapped.
    model->adProvider->loadInterstitial();
}

void CropViewController::setupViews() {
    const auto root = view();
    // The strip takes its data source and delegate from this pointer as weak pointers, so the
    // strip does not keep the screen alive.
    const auto me = ns::sharedSelf(this);

    setTitle("Crop");
    auto close = std::make_shared<ui::BarButtonItem>(ui::AssetCatalog::image("cancel-button"),
                                                     ui::BarButtonItem::Style::plain, me,
                                                     &CropViewController::didTapCloseButton);
    close->setTintColor(ui::Color::white());
    navigationItem().setLeftBarButtonItem(close);

    root->setBackgroundColor(ui::AssetCatalog::color("app_fgColor"));

    cropView = CropView::make();
    // The crop view gets the model's photo once; originalImage is a const member, so it cannot
    // change afterwards.
    cropView->setImage(model->originalImage);
    cropView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(cropView);

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText("CROP");
    titleLabel->setTextColor(ui::Color::white());
    titleLabel->setFont(interSemiBold()->withSize(titleFontSize));
    titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(titleLabel);

    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::CollectionViewFlowLayout::ScrollDirection::horizontal);
    // itemSize also fixes the strip's height in setupConstraints, so the strip is exactly one cell
    // tall.
    layout->setItemSize(itemSize);
    layout->setMinimumLineSpacing(itemSpacing);
    collectionView = std::make_shared<ui::CollectionView>(cg::Rect{}, layout);
    collectionView->setBackgroundColor(ui::Color::clear());
    collectionView->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(me));
    collectionView->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(me));
    // Insets of stripInset on both ends let the first and last cells stand 16 points from the
    // screen edges while the strip still spans the full width.
    collectionView->setContentInset({0, stripInset, 0, stripInset});
    collectionView->setShowsHorizontalScrollIndicator(false);
    // cellForItemAt casts dequeued cells to CropCell, which holds only because CropCell is
    // registered here under that same identifier.
    collectionView->registerCell<CropCell>(cellReuseIdentifier);
    collectionView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(collectionView);

    nextButton = std::make_shared<ui::Button>(ui::Button::ButtonType::system);
    nextButton->layer()->setCornerRadius(nextCornerRadius);
    nextButton->setBackgroundColor(ui::AssetCatalog::color("app_acColor"));
    nextButton->setTitle("Next", ui::ControlState::normal);
    nextButton->setTitleColor(ui::Color::white(), ui::ControlState::normal);
    nextButton->titleLabel()->setFont(interSemiBold()->withSize(nextFontSize));
    nextButton->addTarget(me, &CropViewController::didTapNextButton, ui::ControlEvents::touchUpInside);
    nextButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(nextButton);
}

void CropViewController::setupConstraints() {
    const auto root = view();
    const auto& safeArea = root->safeAreaLayoutGuide();
    // The crop view takes all the height between the safe area's top and the
    // title; the strip and Next stand on the safe area's bottom.
    ui::LayoutConstraint::activate({
        cropView->topAnchor().constraint(safeArea->topAnchor()),
        cropView->leadingAnchor().constraint(root->leadingAnchor()),
        cropView->trailingAnchor().constraint(root->trailingAnchor()),
        cropView->bottomAnchor().constraint(titleLabel->topAnchor(), -12),
        titleLabel->centerXAnchor().constraint(root->centerXAnchor()),
        titleLabel->bottomAnchor().constraint(collectionView->topAnchor(), -12),
        collectionView->leadingAnchor().constraint(root->leadingAnchor()),
        collectionView->trailingAnchor().constraint(root->trailingAnchor()),
        collectionView->bottomAnchor().constraint(nextButton->topAnchor(), -14),
        collectionView->heightAnchor().constraint(itemSize.height),
        nextButton->leadingAnchor().constraint(root->leadingAnchor(), sideInset),
        nextButton->trailingAnchor().constraint(root->trailingAnchor(), -sideInset),
        nextButton->bottomAnchor().constraint(safeArea->bottomAnchor()),
        nextButton->heightAnchor().constraint(nextHeight),
    });
}

// ---- The format strip ----

std::size_t CropViewController::numberOfItemsInSection(ui::CollectionView&, std::size_t) {
    // One cell per model item, in a single section; the section index is ignored.
    return model->items.size();
}

std::shared_ptr<ui::CollectionViewCell> CropViewController::cellForItemAt(ui::CollectionView& strip,
                                                                          const ui::IndexPath& indexPath) {
    auto cell = strip.dequeueReusableCell(cellReuseIdentifier, indexPath);
    // at() throws for an index past the items rather than reading beyond them.
    const auto& item = model->items.at(indexPath.item);
    // An unchecked cast: it is correct only because every cell dequeued under cellReuseIdentifier
    // was registered as a CropCell.
    const auto& cropCell = static_cast<CropCell&>(*cell);
    cropCell.imageView->setImage(item->image);
    cropCell.titleLabel->setText(item->title);
    return cell;
}

void CropViewController::didSelectItemAt(ui::CollectionView&, const ui::IndexPath& indexPath) {
    const int index = static_cast<int>(indexPath.item);
    // select runs before the crop view is touched; a type change is posted by the model and
    // reaches didChangeCropFormatNotification later, not during this call.
    model->select(index);
    // Read at the same index select just accepted, so it is the item now held as selectedItem.
    const CropType type = model->items[indexPath.item]->type;
    cropView->cropType = type;
    // cropType must be set before updateCropFrame, which places the rectangle for the current
    // type.
    cropView->updateCropFrame();
    // A fixed format is placed on the unzoomed photo; "Free" keeps the zoom.
    if (type != CropType::aspect_free) cropView->scrollView->setZoomScale(1, false);
}

void CropViewController::didChangeCropFormatNotification(const ns::Notification&) {
    // Only raises the flag; proceedToEditor logs and clears it. Several changes between two Next
    // taps give a single log.
    didChangeCropFormat = true;
}

// ---- Next and Close ----

void CropViewController::didTapNextButton() {
    // The completion runs once the ad is out of the way, and the screen may be gone by then;
    // capturing it weakly means a released screen is not kept alive and pushes nothing.
    const std::weak_ptr<CropViewController> weakSelf = ns::sharedSelf(this);
    model->adProvider->showInterstitial(ns::sharedSelf(this), [weakSelf](bool) {
        // The bool passed to the completion is ignored: the editor follows whether or not an ad
        // was shown.
        if (const auto screen = weakSelf.lock()) screen->proceedToEditor();
    });
}

void CropViewController::proceedToEditor() {
    if (didChangeCropFormat) {
        // Logged before the photo is cut, and the flag is cleared here, so a cut that yields no
        // image still counts as a logged Next.
        model->eventProvider->logCropNext();
        didChangeCropFormat = false;
    }
    const auto cropped = cropView->croppedImage();
    // No cut image means no editor push and no other feedback; the screen stays as it was.
    if (!cropped) return;
    const auto editor = wireframe->resolver->makeEditor(cropped);
    // Pushed only when the screen sits in a navigation controller; otherwise the editor is made
    // and dropped.
    if (const auto navigation = navigationController()) navigation->push(editor, true);
}

void CropViewController::didTapCloseButton() {
    // Dismissing the crop screen takes the whole presented container away.
    if (delegate.lock()) dismiss(true);
}

}  // namespace quillmoren
