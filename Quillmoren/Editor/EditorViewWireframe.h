#pragma once

#include <memory>

#include "Quillmoren/Editor/EditorResolver.h"
#include "Quillmoren/Screens/Wireframe.h"

namespace ui {
class ViewController;
}

namespace quillmoren {

class ExportViewControllerDelegate;

// The editor screen's navigation object.
class EditorViewWireframe : public Wireframe<EditorResolver> {
public:
    using Wireframe::Wireframe;

    // The navigation controller holding the export screen, reporting its
    // close to `delegate`, from the resolver; the editor presents it full
    // screen. None without a resolver.
    virtual std::shared_ptr<ui::ViewController> makeExport(
        const std::weak_ptr<ExportViewControllerDelegate>& delegate);
};

}  // namespace quillmoren
