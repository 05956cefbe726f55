#pragma once

#include <memory>

namespace ui {
class NavigationController;
}

namespace quillmoren {

class ExportViewControllerDelegate;

// What the editor asks of the composition root, which stands above it: the
// export screen. The Resolver answers it.
class EditorResolver {
public:
    virtual ~EditorResolver() = default;

    // A new navigation controller whose root is the export screen on the
    // global history, reporting its close to `delegate` (held weakly).
    virtual std::shared_ptr<ui::NavigationController> makeExport(
        const std::weak_ptr<ExportViewControllerDelegate>& delegate) = 0;
};

}  // namespace quillmoren
