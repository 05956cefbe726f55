/*
 * Builds the app's screens and owns the providers they share: a global history, a local history,
 * events and ads. These are created once in the constructor and handed to every model built here.
 * Each factory gives its wireframe this resolver through shared_from_this, so the resolver must
 * already be owned by a shared_ptr when a factory is called. The crop and export screens come
 * inside a navigation controller styled by styleNavigationBar.
 */
#include "Quillmoren/App/Resolver.h"

#include "Quillmoren/App/AdViewController.h"
#include "Quillmoren/App/CropViewController.h"
#include "Quillmoren/App/CropViewModel.h"
#include "Quillmoren/App/CropViewWireframe.h"
#include "Quillmoren/App/ExportViewController.h"
#include "Quillmoren/App/ExportViewModel.h"
#include "Quillmoren/App/ExportViewWireframe.h"
#include "Quillmoren/App/OnboardingViewController.h"
#include "Quillmoren/Editor/EditorViewController.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "Quillmoren/Editor/EditorViewWireframe.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/Controllers/NavigationBar.h"
#include "platform/ui/Controllers/NavigationController.h"

namespace quillmoren {

namespace {

// Wraps root in a navigation controller and applies the shared bar style to its bar.
std::shared_ptr<ui::NavigationController> styledNavigation(std::shared_ptr<ui::ViewController> root) {
    auto navigation = std::make_shared<ui::NavigationController>(std::move(root));
    Resolver::styleNavigationBar(navigation->navigationBar());
    return navigation;
}

}  // namespace

Resolver::Resolver()
    : globalHistoryProvider(std::make_shared<HistoryProvider>()),
      localHistoryProvider(std::make_shared<HistoryProvider>()),
      eventProvider(std::make_shared<EventProvider>()),
      adProvider(std::make_shared<AdProvider>()) {}

std::shared_ptr<OnboardingViewController> Resolver::makeOnboarding(
    const std::weak_ptr<OnboardingViewControllerDelegate>& delegate) {
    return makeOnboardingViewController(shared_from_this(), delegate);
}

std::shared_ptr<AdViewController> Resolver::makeCrop(
    std::shared_ptr<ui::Image> image, const std::weak_ptr<CropViewControllerDelegate>& delegate) {
    // The crop model gets the image plus the shared event and ad providers. The styled navigation
    // is then wrapped once more in an ad controller, and that outer controller is what the caller
    // receives.
    auto model = std::make_shared<CropViewModel>(std::move(image), eventProvider, adProvider);
    auto crop = std::make_shared<CropViewController>(std::move(model),
                                                     std::make_shared<CropViewWireframe>(shared_from_this()));
    crop->delegate = delegate;
    return std::make_shared<AdViewController>(styledNavigation(std::move(crop)));
}

std::shared_ptr<EditorViewController> Resolver::makeEditor(std::shared_ptr<ui::Image> image) {
    // The editor works in global history mode. Both history providers are shared with the other
    // screens, so clearing the global one also changes what an export made later reads.
    auto model = std::make_shared<EditorViewModel>(HistoryMode::global, globalHistoryProvider,
                                                   localHistoryProvider, eventProvider, adProvider);
    // A new session on the cut photo.
    globalHistoryProvider->removeAll();
    // Adding after clearing leaves the given image as the history's only entry.
    globalHistoryProvider->add(std::move(image));
    return std::make_shared<EditorViewController>(std::move(model),
                                                  std::make_shared<EditorViewWireframe>(shared_from_this()));
}

std::shared_ptr<ui::NavigationController> Resolver::makeExport(
    const std::weak_ptr<ExportViewControllerDelegate>& delegate) {
    // Export reads the same global history the editor session was started on.
    auto model = std::make_shared<ExportViewModel>(globalHistoryProvider, eventProvider, adProvider);
    auto exportScreen = std::make_shared<ExportViewController>(
        std::move(model), std::make_shared<ExportViewWireframe>(shared_from_this()));
    exportScreen->delegate = delegate;
    return styledNavigation(std::move(exportScreen));
}

void Resolver::styleNavigationBar(ui::NavigationBar& bar) {
    ui::NavigationBarAppearance appearance;
    // The scroll-edge, compact and standard appearances all get the same opaque background and
    // white title. The bar therefore looks the same whether or not content is scrolled beneath it.
    // The tint makes the bar's buttons white.
    appearance.configureWithOpaqueBackground();
    appearance.setBackgroundColor(ui::AssetCatalog::color("app_bgColor"));
    appearance.setTitleTextAttributes({.foregroundColor = ui::Color::white()});
    bar.setScrollEdgeAppearance(appearance);
    bar.setCompactAppearance(appearance);
    bar.setStandardAppearance(appearance);
    bar.setTintColor(ui::Color::white());
}

}  // namespace quillmoren
