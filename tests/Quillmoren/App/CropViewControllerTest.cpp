/*
 * Exercises the crop screen inside the crop flow: first layout, the format strip and its cells,
 * format-change notifications and the crop_next event, and Next pushing the editor, directly or
 * after an interstitial. It also covers close releasing the flow, screenshots that shade outside
 * the rectangle, and construction from an archive aborting. open builds the flow from the shared
 * screen-flow fixture and starts FormatNotes on the crop model, so counts begin at zero. The other
 * helpers tap cells, Next and back through the fixture's tap, and read the grid frame and
 * navigation stack size.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/App/CropCell.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "Quillmoren/Services/AppConfig.h"
#include "platform/ns/NotificationCenter.h"
#include "platform/sdk/Error.h"
#include "platform/testing/GeometryChecks.h"
#include "platform/testing/Portrait.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/SnapshotPixels.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageFiles/ImageDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/Quillmoren/App/CropTesting.h"
#include "tests/Quillmoren/App/ScreensTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// Counts the crop model's format notifications.
class FormatNotes {
public:
    // The observer passes the model as sender, so only that model's
    // didChangeCropFormatNotification posts are counted, and token_ identifies the registration.
    explicit FormatNotes(const std::shared_ptr<CropViewModel>& model) {
        ns::NotificationCenter::defaultCenter().addObserver(token_, didChangeCropFormatNotification, model,
                                                            [this](const ns::Notification&) { ++count; });
    }
    int count = 0;

private:
    std::shared_ptr<int> token_ = std::make_shared<int>();
};

class CropViewControllerTest : public ScreenFlowTest {
protected:
    // The crop flow on a 3 : 4 photo, with no interstitial to show unless a
    // test lets one load.
    void open(bool withAds = false) {
        // Without ads, the scripted interstitial fails to load with "No fill", so Next pushes the
        // editor at once.
        if (!withAds) ads.script(sdk::AdFormat::interstitial).loadError = sdk::Error{"No fill"};
        container = openCrop(photo);
        navigation = navigationOf(*container);
        crop = cropOf(*container);
        // Counting starts only after the flow is open, so notes raised while opening are not
        // counted.
        notes.emplace(crop->model);
    }
    // Returns null for an item the strip has no cell for, which choose turns into a test failure.
    std::shared_ptr<ui::CollectionViewCell> cell(std::size_t item) const {
        return crop->collectionView->cellForItem({0, item});
    }
    void choose(std::size_t item) {
        const auto shown = cell(item);
        ASSERT_TRUE(shown) << "item " << item << " is not in view";
        tap(*shown);
    }
    void next() { tap(*crop->nextButton); }
    void back() {
        ASSERT_TRUE(navigation->navigationBar().backButton());
        tap(*navigation->navigationBar().backButton());
    }
    cg::Rect gridFrame() const { return crop->cropView->gridView->frame(); }
    std::size_t stackSize() const { return navigation->viewControllers().size(); }

    std::shared_ptr<ui::Image> photo = tiledPhoto({3000, 4000});
    std::shared_ptr<AdViewController> container;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<CropViewController> crop;
    // Held as an optional because it needs the model, which exists only after open.
    std::optional<FormatNotes> notes;
};

TEST_F(CropViewControllerTest, OpensOnFreeWithTheRectangleOverThePhotoFittedAtItsFinalSize) {
    open();
    EXPECT_EQ(navigation->topViewController(), crop);
    EXPECT_EQ(crop->title(), "Crop");
    ASSERT_TRUE(crop->model->selectedItem);
    EXPECT_EQ(crop->model->selectedItem->type, CropType::aspect_free);
    EXPECT_TRUE(cell(0)->isSelected());
    EXPECT_EQ(crop->collectionView->indexPathsForSelectedItems(), (std::vector<ui::IndexPath>{{0, 0}}));
    EXPECT_EQ(crop->cropView->gridView->draggingMode, DragginMode::freeForm);
    EXPECT_EQ(crop->cropView->image(), photo);

    // Between the bar (47 + 44) and the title; the photo fitted once, into
    // the crop view's final size.
    const cg::Rect cropFrame = crop->cropView->convertTo(crop->cropView->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(cropFrame.minY(), 91);
    EXPECT_DOUBLE_EQ(cropFrame.width(), 390);
    // The photo is 3:4. Its height is capped by the crop view's height less 20 and by 370 / 0.75 ≈
    // 493.33, the height at which the width reaches 370. The area is then centred both ways.
    const double areaHeight = std::min(cropFrame.height() - 20, 370 / 0.75);
    const double areaWidth = areaHeight * 0.75;
    const cg::Rect area{(390 - areaWidth) / 2, (cropFrame.height() - areaHeight) / 2, areaWidth, areaHeight};
    qmtest::expectNear(crop->cropView->imageFrame(), area, 1e-6);
    qmtest::expectNear(gridFrame(), area, 1e-6);
    // The strip and Next stand on the safe area's bottom: 844 − 30 − 4.
    const cg::Rect nextFrame = crop->nextButton->convertTo(crop->nextButton->bounds(), nullptr);
    // Next spans y 750 to 810, and 810 is 844 − 30 − 4.
    qmtest::expectNear(nextFrame, {30, 750, 330, 60});
    const cg::Rect stripFrame = crop->collectionView->convertTo(crop->collectionView->bounds(), nullptr);
    // The strip spans y 656 to 736, 14 points above Next.
    qmtest::expectNear(stripFrame, {0, 656, 390, 80});

    // After a second has passed, still no format notification and, at Next, no crop_next event,
    // because the format never changed.
    harness.advance(1);
    EXPECT_EQ(notes->count, 0);
    next();
    EXPECT_EQ(events("crop_next"), 0);
    EXPECT_EQ(stackSize(), 2u);  // no ad: the editor at once
}

// One event is logged for the pending change at Next, and didChangeCropFormat is then cleared.
// Going back and pressing Next again makes a new cut with no new event. Free, 1:1, Free raises
// three more notes (four in all) but only one event.
TEST_F(CropViewControllerTest, ACropNextIsLoggedOnceForEachChangeOfFormatBeforeANext) {
    open();
    choose(1);  // "1:1"
    EXPECT_EQ(notes->count, 1);
    next();
    EXPECT_EQ(events("crop_next"), 1);
    EXPECT_FALSE(crop->didChangeCropFormat);
    const auto firstCut = resolver->globalHistoryProvider->history.at(0).image;
    back();
    EXPECT_EQ(navigation->topViewController(), crop);
    next();  // a new session on a new cut, no new change
    EXPECT_EQ(events("crop_next"), 1);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_NE(resolver->globalHistoryProvider->history.at(0).image, firstCut);
    back();

    // "Free", "1:1", "Free": two changes, one event at the next Next.
    choose(0);
    choose(1);
    choose(0);
    EXPECT_EQ(notes->count, 4);
    next();
    EXPECT_EQ(events("crop_next"), 2);
}

// Tapping "1:1" while it is selected puts the square back and resets the zoom to 1 without a
// notification. Tapping "Free" keeps both rectangle and zoom and switches to free-form dragging.
TEST_F(CropViewControllerTest, TappingTheSelectedFormatPlacesItsRectangleAgainAndResetsTheZoom) {
    open();
    choose(1);
    const cg::Rect square = gridFrame();
    EXPECT_EQ(crop->cropView->gridView->draggingMode, DragginMode::aspectForm);
    EXPECT_DOUBLE_EQ(square.width(), square.height());

    // Move the square up by a drag from its inside, and zoom the photo.
    const cg::Point inside = crop->cropView->convertTo(cg::Point{square.midX(), square.midY()}, nullptr);
    // A drag from the square's centre, in window coordinates, moves it rather than resizing it, 40
    // points upward.
    finger.drag(inside, {inside.x, inside.y - 40});
    settle();
    EXPECT_LT(gridFrame().minY(), square.minY());
    crop->cropView->scrollView->setZoomScale(2);

    choose(1);
    EXPECT_EQ(notes->count, 1);  // no change of type
    qmtest::expectNear(gridFrame(), square);
    EXPECT_EQ(crop->cropView->scrollView->zoomScale(), 1);

    // "Free" keeps both the rectangle and the zoom.
    crop->cropView->scrollView->setZoomScale(2);
    choose(0);
    qmtest::expectNear(gridFrame(), square);
    EXPECT_EQ(crop->cropView->scrollView->zoomScale(), 2);
    EXPECT_EQ(crop->cropView->gridView->draggingMode, DragginMode::freeForm);
}

// After a second the interstitial requested at load is ready. Next shows it and leaves the stack
// at one screen, and only closing it pushes the editor.
TEST_F(CropViewControllerTest, WithAnInterstitialShownTheEditorIsPushedOnlyOnceTheAdIsClosed) {
    open(true);
    harness.advance(1);  // the interstitial asked for as the screen loaded is ready
    ASSERT_TRUE(resolver->adProvider->interstitialAd);
    next();
    EXPECT_TRUE(qmtest::ScriptedAds::shownAd(*window));
    EXPECT_EQ(stackSize(), 1u);
    ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window));
    settle();
    EXPECT_EQ(stackSize(), 2u);
}

// The ads asked for inside the crop flow (by the crop screen, then by the
// editor) are presented by the outermost container and cover it; when one
// closes, the screen at the top of the flow appears again: the editor then
// shows its current image afresh.
TEST_F(CropViewControllerTest, AnAdAskedForInsideTheContainerCoversItAndItsCloseReappearsTheTopScreen) {
    open(true);
    harness.advance(1);
    // Covered means the container presents the ad, the ad fills the window, and the container's
    // view is out of the window.
    const auto expectCovered = [this] {
        const auto ad = qmtest::ScriptedAds::shownAd(*window);
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->presentingViewController(), container);
        EXPECT_EQ(ad->view()->convertTo(ad->view()->bounds(), nullptr), window->bounds());
        EXPECT_EQ(container->view()->window(), nullptr) << "the covered flow leaves the window";
    };
    next();
    expectCovered();
    ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window));
    settle();
    ASSERT_EQ(stackSize(), 2u);
    const auto editor = std::dynamic_pointer_cast<EditorViewController>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);

    // Waiting out adExecutionInterval lets the next ad load and be allowed to show.
    harness.advance(AppConfig::shared().adExecutionInterval);  // the next ad has loaded and may show
    // Clearing the canvas image makes it visible that the close sets it back to the model's
    // current image.
    editor->canvasView->setRelevantImage(nullptr);
    resolver->adProvider->showInterstitial(editor);
    settle();
    expectCovered();
    ASSERT_TRUE(qmtest::ScriptedAds::closeShownAd(harness, *window));
    EXPECT_EQ(container->view()->window(), window.get());
    EXPECT_EQ(editor->canvasView->relevantImage(), editor->model->currentImage());
    EXPECT_NE(editor->canvasView->relevantImage(), nullptr);
}

// The second tap comes 0.1 s into the push, yet the stack stays at two and the history keeps the
// same single session.
TEST_F(CropViewControllerTest, TwoQuickTapsOnNextPushOneEditorAndStartOneSession) {
    open();
    finger.tap(*crop->nextButton);
    ASSERT_EQ(stackSize(), 2u);
    const auto session = resolver->globalHistoryProvider->history.at(0).image;
    harness.advance(0.1);  // the push is under way
    finger.tap(*crop->nextButton);
    settle();
    EXPECT_EQ(stackSize(), 2u);
    ASSERT_EQ(resolver->globalHistoryProvider->history.size(), 1u);
    EXPECT_EQ(resolver->globalHistoryProvider->history[0].image, session);
}

// Dragging the bottom edge onto the top leaves zero height. Next still logs the pending change and
// clears the flag, but pushes nothing and records no session.
TEST_F(CropViewControllerTest, ARectangleDraggedFlatGivesNoCutSoNextLogsItsChangeAndStays) {
    open();
    choose(1);
    choose(0);
    // The free rectangle's bottom side dragged up onto its top side.
    const cg::Rect grid = crop->cropView->convertTo(gridFrame(), nullptr);
    finger.drag({grid.midX(), grid.maxY()}, {grid.midX(), grid.minY()});
    settle();
    EXPECT_EQ(gridFrame().height(), 0);
    next();
    EXPECT_EQ(events("crop_next"), 1);
    EXPECT_FALSE(crop->didChangeCropFormat);
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_TRUE(resolver->globalHistoryProvider->history.empty());
}

// The test drops its own strong references before closing, so the expired weak pointers show that
// nothing else keeps the flow alive. No "--->" event is logged.
TEST_F(CropViewControllerTest, CloseReturnsToThePhotoChoiceAndReleasesTheWholeFlow) {
    open();
    std::weak_ptr<AdViewController> weakContainer = container;
    std::weak_ptr<CropViewController> weakCrop = crop;
    std::weak_ptr<CropViewModel> weakModel = crop->model;
    std::weak_ptr<CropView> weakCropView = crop->cropView;
    const auto close = navigation->navigationBar().leftButton();
    ASSERT_TRUE(close);
    container.reset();
    navigation.reset();
    crop.reset();
    tap(*close);
    EXPECT_FALSE(welcome->presentedViewController());
    EXPECT_TRUE(weakContainer.expired());
    EXPECT_TRUE(weakCrop.expired());
    EXPECT_TRUE(weakModel.expired());
    EXPECT_TRUE(weakCropView.expired());
    EXPECT_EQ(events("--->"), 0);
}

TEST_F(CropViewControllerTest, CloseDoesNothingOnceThePresenterIsGone) {
    open();
    auto other = std::make_shared<WelcomeViewController>(welcome->model, welcome->wireframe);
    // The delegate is set to a controller released on the next line, so it is expired when close
    // is tapped, and the container stays presented.
    crop->delegate = std::weak_ptr<CropViewControllerDelegate>(other);
    other.reset();
    tap(*navigation->navigationBar().leftButton());
    EXPECT_EQ(welcome->presentedViewController(), container);
}

// Content width is 10 × 60 + 9 × 16 = 744. Scrolled to offset 744 + 16 − 390 = 370, the last
// cell's edge at 744 shows at 374, which is 390 − 16.
TEST_F(CropViewControllerTest, TheStripShowsTenFormatsOf60By80Points16ApartWithInsetsOf16) {
    open();
    auto& strip = *crop->collectionView;
    EXPECT_EQ(crop->numberOfItemsInSection(strip, 0), 10u);
    EXPECT_EQ(strip.contentSize(), (cg::Size{10 * 60 + 9 * 16, 80}));
    const auto first = cell(0), second = cell(1);
    ASSERT_TRUE(first && second);
    const cg::Rect firstFrame = first->convertTo(first->bounds(), &strip);
    const cg::Rect secondFrame = second->convertTo(second->bounds(), &strip);
    qmtest::expectNear(firstFrame.offsetBy(-strip.contentOffset().x, 0), {16, 0, 60, 80});
    EXPECT_DOUBLE_EQ(secondFrame.minX() - firstFrame.maxX(), 16);

    strip.setContentOffset({strip.contentSize().width + 16 - 390, 0});
    strip.layoutIfNeeded();
    const auto last = cell(9);
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->convertTo(last->bounds(), &strip).maxX() - strip.contentOffset().x, 390 - 16);
    const auto& cover = dynamic_cast<CropCell&>(*last);
    EXPECT_EQ(cover.titleLabel->text(), "Cover");
    EXPECT_EQ(cover.imageView->image(), ui::AssetCatalog::image("crop-rect-cover"));
}

// A selected tile's border takes app_acColor. Otherwise it matches the tile's app_bgColor
// background, so none shows. prepareForReuse clears image and title, and a set-up cell whose
// selection was never set has a clear border.
TEST_F(CropViewControllerTest, OnlyTheSelectedTileShowsABorderAndAReusedCellIsCleared) {
    open();
    auto& free = dynamic_cast<CropCell&>(*cell(0));
    auto& square = dynamic_cast<CropCell&>(*cell(1));
    const auto border = [](const CropCell& c) { return c.borderView->layer()->borderColor(); };
    const auto asset = [](const char* name) {
        return std::optional<cg::Color>(*ui::AssetCatalog::color(name));
    };
    EXPECT_EQ(border(free), asset("app_acColor"));
    // The tile's own colour: no border shows.
    EXPECT_EQ(border(square), asset("app_bgColor"));
    EXPECT_EQ(square.borderView->backgroundColor(), ui::AssetCatalog::color("app_bgColor"));
    EXPECT_EQ(square.titleLabel->text(), "1:1");
    tap(square);
    EXPECT_EQ(border(free), asset("app_bgColor"));
    EXPECT_EQ(border(square), asset("app_acColor"));

    square.prepareForReuse();
    EXPECT_FALSE(square.imageView->image());
    EXPECT_EQ(square.titleLabel->text(), "");

    // A cell whose selection was never set has a clear border.
    const auto fresh = std::make_shared<CropCell>(cg::Rect{0, 0, 60, 80});
    fresh->setup();
    EXPECT_EQ(border(*fresh), std::optional<cg::Color>(ui::Color::clear()));
}

// Needs a portrait photo on disk and fails with guidance when there is none. The probe pixel lies
// halfway between the photo's top and the square's top. Black at 0.4 over it leaves 0.6 of each
// channel, within 2. A pixel 20 points inside the square's centre is identical in both pictures.
TEST_F(CropViewControllerTest, PicturesOfTheScreenInFreeAndSquareShadeOnlyOutsideTheRectangle) {
    const auto portrait = qmtest::findPortrait();
    ASSERT_FALSE(portrait.empty()) << qmtest::missingPortraitMessage();
    photo = ui::ImageDecoder::decodeFile(portrait.string()).image;
    ASSERT_TRUE(photo);
    open();
    const double scale = ui::Screen::main().scale();
    const QImage free = qmtest::snapshot(*window);
    EXPECT_FALSE(qmtest::writeSnapshot(free, "crop-screen-free").empty());
    choose(1);
    const QImage square = qmtest::snapshot(*window);
    EXPECT_FALSE(qmtest::writeSnapshot(square, "crop-screen-1-1").empty());

    // Above the square, inside the photo: the same pixels darkened by black
    // at 0.4; inside the square: untouched.
    const cg::Rect grid = crop->cropView->convertTo(gridFrame(), nullptr);
    const cg::Rect area = crop->cropView->convertTo(crop->cropView->imageFrame(), nullptr);
    const QPoint above =
        qmtest::pixelsOf({area.midX(), (area.minY() + grid.minY()) / 2, 1, 1}, scale).topLeft();
    const QColor lit = free.pixelColor(above), shaded = square.pixelColor(above);
    EXPECT_NEAR(shaded.red(), lit.red() * 0.6, 2);
    EXPECT_NEAR(shaded.green(), lit.green() * 0.6, 2);
    EXPECT_NEAR(shaded.blue(), lit.blue() * 0.6, 2);
    const QPoint inside = qmtest::pixelsOf({grid.midX() + 20, grid.midY() + 20, 1, 1}, scale).topLeft();
    EXPECT_EQ(square.pixelColor(inside), free.pixelColor(inside));
}

// The threadsafe death style re-runs the binary for each death check. The parentheses in the
// message are escaped because it is matched as a pattern.
TEST(CropScreenArchiveTest, BuildingTheCropScreenOrItsCellFromAnArchiveStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* message = "Fatal error: init\\(coder:\\) has not been implemented";
    const ns::Coder coder;
    EXPECT_DEATH(CropViewController{coder}, message);
    EXPECT_DEATH(CropCell{coder}, message);
}

}  // namespace
}  // namespace qmtest
