// The road of one photo past the crop screen, through real taps: Next opens
// the editor on the cut, a face session is applied, Save opens the export
// screen full screen, and its close brings the editor back on the edit.
#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Editor/DoubleSlider.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/FaceToolbar.h"
#include "platform/sdk/Error.h"
#include "platform/ui/Button.h"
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
};

TEST_F(SaveFlowTest, SaveShowsTheExportScreenFullScreenAndItsCloseBringsBackTheEditorOnTheEdit) {
    ads.script(sdk::AdFormat::interstitial).loadError = sdk::Error{"No fill"};
    const auto container = openCrop(tiledPhoto({3000, 4000}));
    const auto navigation = navigationOf(*container);
    tap(*cropOf(*container)->nextButton);
    const auto editor = std::dynamic_pointer_cast<EditorViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(navigation->navigationBar().rightButton());  // nothing to save yet

    // One face session: Face, the head slider, Apply, each bar's slide let end.
    tap(*editor->toolbar->collectionView->cellForItem({0, 1}));
    harness.advance(1);
    slide(*editor->faceToolbar->headSlider, 1.2f);
    tap(*editor->faceToolbar->applyButton);
    harness.finishBackgroundWork();
    harness.advance(1);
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

}  // namespace
}  // namespace qmtest
