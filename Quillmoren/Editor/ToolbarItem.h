#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/ToolType.h"

namespace ui {
class Image;
}

namespace quillmoren {

// One entry of a tool bar: the tool or group it stands for, its title and
// its icon (absent when the asset is missing). Built with all its fields at
// once and shared by reference; only `selected` ever changes (the retouch
// bar marks its chosen tool with it). `isEnabled` is true for every entry
// the bars build, and nothing reads it.
class ToolbarItem {
public:
    ToolbarItem(ToolType type, std::string title, std::shared_ptr<ui::Image> image, bool isEnabled = true,
                bool selected = false)
        : type(type),
          title(std::move(title)),
          image(std::move(image)),
          isEnabled(isEnabled),
          selected(selected) {}

    const ToolType type;
    const std::string title;
    const std::shared_ptr<ui::Image> image;
    const bool isEnabled;
    bool selected;
};

using ToolbarItems = std::vector<std::shared_ptr<ToolbarItem>>;

// The entry of a bar's table: the asset named `imageName` becomes its icon.
std::shared_ptr<ToolbarItem> makeToolbarItem(ToolType type, std::string title, const std::string& imageName);

}  // namespace quillmoren
