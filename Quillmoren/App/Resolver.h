#pragma once

#include <memory>

#include "Quillmoren/Editor/EditorResolver.h"
#include "Quillmoren/Editor/HistoryProvider.h"
#include "Quillmoren/Services/AdProvider.h"
#include "Quillmoren/Services/EventProvider.h"

namespace ui {
class Image;
class NavigationBar;
class NavigationController;
class ViewController;
}  // namespace ui

namespace quillmoren {

class AdViewController;
class CropViewControllerDelegate;
class EditorViewController;
class ExportViewControllerDelegate;
class OnboardingViewController;
class OnboardingViewControllerDelegate;

// The composition root: owns the long-lived services and builds the screens,
// each with its model and its wireframe (which holds this resolver). It sits
// on top of the program: the editor, below it, reaches it as EditorResolver.
//
// Must be owned by a std::shared_ptr: the wireframes it makes hold it.
class Resolver : public EditorResolver, public std::enable_shared_from_this<Resolver> {
public:
    Resolver();
    Resolver(const Resolver&) = delete;
    Resolver& operator=(const Resolver&) = delete;

    // Both histories hold up to HistoryProvider::maxCacheSize entries and
    // outlive every screen.
    const std::shared_ptr<HistoryProvider> globalHistoryProvider;
    const std::shared_ptr<HistoryProvider> localHistoryProvider;
    const std::shared_ptr<EventProvider> eventProvider;
    // Loads nothing until asked.
    const std::shared_ptr<AdProvider> adProvider;

    // The first-run onboarding, reporting its end to `delegate` (held weakly).
    std::shared_ptr<OnboardingViewController> makeOnboarding(
        const std::weak_ptr<OnboardingViewControllerDelegate>& delegate);
    // The crop screen for `image`, reporting to `delegate` (held weakly), as
    // the root of a new navigation controller inside a new ad container,
    // which is what it returns.
    std::shared_ptr<AdViewController> makeCrop(std::shared_ptr<ui::Image> image,
                                               const std::weak_ptr<CropViewControllerDelegate>& delegate);
    // The editor for `image`, starting a new session: the global history is
    // emptied and `image` becomes its entry 0 and current entry; the local
    // history is left alone.
    std::shared_ptr<EditorViewController> makeEditor(std::shared_ptr<ui::Image> image);
    // A new navigation controller whose root is the export screen on the
    // global history, reporting its close to `delegate` (held weakly).
    std::shared_ptr<ui::NavigationController> makeExport(
        const std::weak_ptr<ExportViewControllerDelegate>& delegate) override;

    // The look of the crop and export screens' bars: an opaque "app_bgColor"
    // background with a white title, as the scroll-edge, compact and
    // standard appearance; white items.
    static void styleNavigationBar(ui::NavigationBar& bar);
};

}  // namespace quillmoren
