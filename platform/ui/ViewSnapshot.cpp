#include "platform/ui/ViewSnapshot.h"

#include "platform/ui/GraphicsImageContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace ui {

std::shared_ptr<Image> snapshotImage(const View& view) {
    const cg::Rect bounds = view.bounds();
    graphicsBeginImageContext(bounds.size, false, Screen::main().scale());
    std::shared_ptr<Image> image;
    if (const auto context = graphicsGetCurrentContext()) {
        // The layer renders in its own space: bring its bounds to the top left.
        context->translateBy(-bounds.origin.x, -bounds.origin.y);
        view.layer()->render(*context);
        image = graphicsGetImageFromCurrentImageContext();
    }
    graphicsEndImageContext();
    return image;
}

}  // namespace ui
