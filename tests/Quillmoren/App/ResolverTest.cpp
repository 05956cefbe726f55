/*
 * Checks what the Resolver starts with and how its factory methods wire the onboarding, crop,
 * export and editor screens they build. Built screens are expected to share the resolver's event,
 * ad and history providers, to point their wireframe back at this resolver, and to hold their
 * delegate weakly. Navigation controllers it returns carry one bar styling, checked by
 * expectStyled. The editor test shows each new editor replacing the global history with a
 * one-entry session while leaving the local history and mode notifications alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/App/Resolver.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "platform/ns/NotificationCenter.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/Controllers/NavigationController.h"
#include "tests/Quillmoren/App/CropTesting.h"
#include "tests/Quillmoren/App/OnboardingTesting.h"
#include "tests/Quillmoren/App/ScreensTesting.h"

namespace qmtest {

using namespace quillmoren;
namespace {

// Delegates with empty callbacks, only there to give the screens something to hold.
class CropPresenter : public CropViewControllerDelegate {
public:
    void cropViewControllerDidClose(CropViewController&) override {}
};

class ExportCloser : public ExportViewControllerDelegate {
public:
    void exportViewControllerDidClose(const std::shared_ptr<ui::ViewController>&) override {}
};

class ResolverTest : public ScreenFlowTest {};

// Builds the expected appearance the same way — opaque background in the app_bgColor asset, white
// title — and requires it in all three bar states, plus a white tint.
void expectStyled(const ui::NavigationBar& bar) {
    ui::NavigationBarAppearance expected;
    expected.configureWithOpaqueBackground();
    expected.setBackgroundColor(ui::AssetCatalog::color("app_bgColor"));
    expected.setTitleTextAttributes({.foregroundColor = ui::Color::white()});
    EXPECT_EQ(bar.standardAppearance(), expected);
    EXPECT_EQ(bar.compactAppearance(), expected);
    EXPECT_EQ(bar.scrollEdgeAppearance(), expected);
    EXPECT_EQ(bar.currentAppearance().resolvedBackgroundColor(), *ui::AssetCatalog::color("app_bgColor"));
    EXPECT_EQ(bar.tintColor(), ui::Color::white());
}

TEST_F(ResolverTest, ItsServicesStartEmptyAndLoadNothing) {
    EXPECT_TRUE(resolver->globalHistoryProvider->history.empty());
    // An empty history has no current entry, shown as -1.
    EXPECT_EQ(resolver->globalHistoryProvider->currentIndex, -1);
    EXPECT_TRUE(resolver->localHistoryProvider->history.empty());
    // Global and local histories are separate objects.
    EXPECT_NE(resolver->globalHistoryProvider, resolver->localHistoryProvider);
    EXPECT_TRUE(resolver->eventProvider->isDebugMode);
    // Five seconds of harness time pass without a single ad load.
    harness.advance(5);
    EXPECT_TRUE(ads.record().loads.empty());
}

TEST_F(ResolverTest, MakeOnboardingReturnsTheOnboardingHoldingItsDelegateWeakly) {
    auto delegate = std::make_shared<FinishRecorder>();
    const auto onboarding = resolver->makeOnboarding(delegate);
    ASSERT_TRUE(onboarding);
    EXPECT_TRUE(onboarding->model);
    // The wireframe points back at this resolver.
    EXPECT_EQ(onboarding->wireframe->resolver, resolver);
    EXPECT_EQ(onboarding->delegate.lock(), delegate);
    std::weak_ptr<FinishRecorder> weakDelegate = delegate;
    delegate.reset();
    EXPECT_TRUE(weakDelegate.expired());
}

TEST_F(ResolverTest, MakeCropReturnsTheContainerHoldingANavigationControllerWhoseRootIsTheCropScreen) {
    const auto photo = tiledPhoto({3000, 4000});
    auto presenter = std::make_shared<CropPresenter>();
    const auto container = resolver->makeCrop(photo, presenter);
    ASSERT_TRUE(container);
    const auto navigation = navigationOf(*container);
    ASSERT_TRUE(navigation);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    const auto crop = cropOf(*container);
    ASSERT_TRUE(crop);
    // The crop model keeps the photo passed in and the resolver's shared event and ad providers.
    EXPECT_EQ(crop->model->originalImage, photo);
    EXPECT_EQ(crop->model->eventProvider, resolver->eventProvider);
    EXPECT_EQ(crop->model->adProvider, resolver->adProvider);
    EXPECT_EQ(crop->wireframe->resolver, resolver);
    EXPECT_EQ(crop->delegate.lock(), presenter);
    expectStyled(navigation->navigationBar());

    std::weak_ptr<CropPresenter> weakPresenter = presenter;
    presenter.reset();
    EXPECT_TRUE(weakPresenter.expired());  // held weakly
}

TEST_F(ResolverTest, MakeExportReturnsANavigationControllerWhoseRootIsTheExportScreen) {
    auto closer = std::make_shared<ExportCloser>();
    const auto navigation = resolver->makeExport(closer);
    ASSERT_TRUE(navigation);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    const auto exportScreen =
        std::dynamic_pointer_cast<ExportViewController>(navigation->viewControllers()[0]);
    ASSERT_TRUE(exportScreen);
    // The export screen reads the global history.
    EXPECT_EQ(exportScreen->model->historyProvider, resolver->globalHistoryProvider);
    EXPECT_EQ(exportScreen->model->eventProvider, resolver->eventProvider);
    EXPECT_EQ(exportScreen->model->adProvider, resolver->adProvider);
    EXPECT_EQ(exportScreen->wireframe->resolver, resolver);
    EXPECT_EQ(exportScreen->delegate.lock(), closer);
    expectStyled(navigation->navigationBar());
}

TEST_F(ResolverTest, EachEditorStartsANewSessionOnTheGlobalHistoryAlone) {
    const auto local = tiledPhoto({100, 100});
    // A local-history entry that the new editors must leave untouched.
    resolver->localHistoryProvider->add(local);
    const auto first = tiledPhoto({3000, 4000}), second = tiledPhoto({4000, 3000});
    int modeNotes = 0;
    const auto observer = std::make_shared<int>();
    // Counts history-mode notifications from any sender while the editors are made.
    ns::NotificationCenter::defaultCenter().addObserver(observer, didUpdateHistoryModeNotification, nullptr,
                                                        [&](const ns::Notification&) { ++modeNotes; });
    const auto editor = resolver->makeEditor(first);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->model->historyMode(), HistoryMode::global);
    EXPECT_EQ(editor->model->globalHistoryProvider, resolver->globalHistoryProvider);
    EXPECT_EQ(editor->model->localHistoryProvider, resolver->localHistoryProvider);
    EXPECT_EQ(editor->model->eventProvider, resolver->eventProvider);
    EXPECT_EQ(editor->model->adProvider, resolver->adProvider);
    EXPECT_EQ(editor->wireframe->resolver, resolver);
    resolver->globalHistoryProvider->add(tiledPhoto({300, 400}));  // an edit of the first session
    // A second editor replaces the session: the global history ends with just the new photo, at
    // index 0.
    ASSERT_TRUE(resolver->makeEditor(second));
    const auto& global = *resolver->globalHistoryProvider;
    ASSERT_EQ(global.history.size(), 1u);
    EXPECT_EQ(global.history[0].image, second);
    EXPECT_EQ(global.currentIndex, 0);
    // The local history still holds only its one entry.
    ASSERT_EQ(resolver->localHistoryProvider->history.size(), 1u);
    EXPECT_EQ(resolver->localHistoryProvider->history[0].image, local);
    EXPECT_EQ(modeNotes, 0);  // the editor's model is made in global mode without a word
}

}  // namespace
}  // namespace qmtest
