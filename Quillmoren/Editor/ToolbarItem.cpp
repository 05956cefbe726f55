/*
 * Builds a shared tool bar entry and looks up its icon in the asset catalog by name.
 */
#include "Quillmoren/Editor/ToolbarItem.h"

#include "platform/ui/AssetCatalog.h"

namespace quillmoren {

std::shared_ptr<ToolbarItem> makeToolbarItem(ToolType type, std::string title, const std::string& imageName) {
    return std::make_shared<ToolbarItem>(type, std::move(title), ui::AssetCatalog::image(imageName));
}

}  // namespace quillmoren
