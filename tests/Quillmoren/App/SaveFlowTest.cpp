// The road of one photo past the crop screen, through real taps: Next opens
// the editor on the cut, a face session is applied, Save opens the export
// screen full screen, whose Save writes the result, and its close brings the
// editor back on the edit.
#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "platform/cg/PixelStorage.h"
#include "platform/sdk/Error.h"
#include "platform/testing/MappedPages.h"
#include "platform/testing/ShownScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controllers/AlertController.h"
#include "platform/ui/ImageView.h"
#include "tests/Quillmoren/App/CropTesting.h"
#include "tests/Quillmoren/App/ScreensTesting.h"
#include "tests/Quillmoren/Editor/SliderPoint.h"

namespace qmtest {

using namespace quillmoren;
namespace {

class SaveFlowTest : public ScreenFlowTest {
protected:
    // Drags `slider` from its value to `value` and lets go.
    void slide(DoubleSlider& slider, float value) {
        finger.drag(sliderPoint(slider, slider.value), sliderPoint(slider, value));
        settle();
    }
    // The editor that Next opens on the cut of `photo`, and its navigation.
    std::pair<std::shared_ptr<EditorViewController>, std::shared_ptr<ui::NavigationController>> openEditor(
        const std::shared_ptr<ui::Image>& photo) {
        const auto container = openCrop(photo);
        auto navigation = navigationOf(*container);
        tap(*cropOf(*container)->nextButton);
        return {std::dynamic_pointer_cast<EditorViewController>(navigation->topViewController()), navigation};
    }
    // One face session: Face, the head slider, Apply, each bar's slide let end.
    void applyOneFaceSession(EditorViewController& editor) {
        tap(*editor.toolbar->collectionView->cellForItem({0, 1}));
        harness.advance(1);
        slide(*editor.faceToolbar->headSlider, 1.2f);
        tap(*editor.faceToolbar->applyButton);
        harness.finishBackgroundWork();
        harness.advance(1);
    }
};

TEST_F(SaveFlowTest, SaveShowsTheExportScreenFullScreenAndItsCloseBringsBackTheEditorOnTheEdit) {
    ads.script(sdk::AdFormat::interstitial).loadError = sdk::Error{"No fill"};
    const auto [editor, navigation] = openEditor(tiledPhoto({3000, 4000}));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(navigation->navigationBar().rightButton());  // nothing to save yet

    applyOneFaceSession(*editor);
    const auto& global = *resolver->globalHistoryProvider;
    ASSERT_EQ(global.history.size(), 2u);
    ASSERT_EQ(global.currentIndex, 1);

    const auto save = navigation->navigationBar().rightButton();
    ASSERT_TRUE(save);
    tap(*save);
    EXPECT_EQ(events("home_Save"), 1);
    auto exportNavigation =
        std::dynamic_pointer_cast<ui::NavigationController>(editor->presentedViewController());
    ASSERT_TRUE(exportNavigation);
    EXPECT_EQ(exportNavigation->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    auto exportScreen =
        std::dynamic_pointer_cast<ExportViewController>(exportNavigation->topViewController());
    ASSERT_TRUE(exportScreen);
    EXPECT_EQ(exportScreen->delegate.lock(), editor);
    EXPECT_EQ(exportScreen->contentView->originalImage(), global.history[0].image);
    EXPECT_EQ(exportScreen->contentView->relevantImage(), global.history[1].image);
    EXPECT_EQ(editor->view()->window(), nullptr);  // covered full screen

    std::weak_ptr<ExportViewController> weakExport = exportScreen;
    std::weak_ptr<ui::NavigationController> weakNavigation = exportNavigation;
    const auto close = exportNavigation->navigationBar().leftButton();
    ASSERT_TRUE(close);
    exportScreen.reset();
    exportNavigation.reset();
    tap(*close);
    EXPECT_FALSE(editor->presentedViewController());
    EXPECT_TRUE(weakExport.expired());
    EXPECT_TRUE(weakNavigation.expired());
    EXPECT_EQ(editor->view()->window(), window.get());
    EXPECT_EQ(editor->canvasView->bufferView->imageView->image(), global.history[1].image);
}

// The save lets go of the picture memory kept ready for quick edits, which its
// encoder needs more; coming back, the editor keeps it ready again.
TEST_F(SaveFlowTest, ComingBackFromASaveMapsThePictureMemoryTheSaveLetGoOf) {
    ads.script(sdk::AdFormat::interstitial).loadError = sdk::Error{"No fill"};
    // A photo large enough for its pictures to be mapped blocks.
    const auto [editor, navigation] = openEditor(tiledPhoto({5120, 6400}));
    ASSERT_TRUE(editor);
    applyOneFaceSession(*editor);
    const auto& global = *resolver->globalHistoryProvider;
    ASSERT_EQ(global.history.size(), 2u);
    const auto& shown = *global.history[1].image->cgImage();
    const std::size_t bytes = shown.width() * shown.height() * 4;

    tap(*navigation->navigationBar().rightButton());
    const auto exportNavigation =
        std::dynamic_pointer_cast<ui::NavigationController>(editor->presentedViewController());
    ASSERT_TRUE(exportNavigation);
    const auto exportScreen = std::dynamic_pointer_cast<ExportViewController>(exportNavigation->topViewController());
    ASSERT_TRUE(exportScreen);
    tap(*exportScreen->saveButton);
    qmtest::TemporaryPictures::finishWrites();
    settle();
    EXPECT_LT(residentShare(*cg::PixelStorage::allocateForOverwrite(bytes)), 1) << "nothing kept after the save";
    const auto alert = qmtest::topPresented<ui::AlertController>(*window);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Success");
    tap(*alert->actionButtons().at(0));

    tap(*exportNavigation->navigationBar().leftButton());
    harness.finishBackgroundWork();
    std::vector<std::shared_ptr<cg::PixelStorage>> taken;
    for (int i = 0; i < 2; ++i) taken.push_back(cg::PixelStorage::allocateForOverwrite(bytes));
    EXPECT_TRUE(residentShare(*taken[0]) == 1 && residentShare(*taken[1]) == 1)
        << "an edit's end finds its two pictures mapped";
}

}  // namespace
}  // namespace qmtest
