/*
 * Builds the export screen through the resolver held by the Wireframe base, returning null when
 * there is none.
 */
#include "Quillmoren/Editor/EditorViewWireframe.h"

#include "platform/ui/Controllers/NavigationController.h"

namespace quillmoren {

std::shared_ptr<ui::ViewController> EditorViewWireframe::makeExport(
    const std::weak_ptr<ExportViewControllerDelegate>& delegate) {
    return resolver ? resolver->makeExport(delegate) : nullptr;
}

}  // namespace quillmoren
