#pragma once

#include <memory>
#include <string>

#include "Quillmoren/App/CropType.h"
#include "platform/ui/Image.h"

namespace quillmoren {

// One format of the crop strip: its type, the title under its icon and the
// icon (empty when the asset catalogue lacks it). Set once, when the list is
// built.
class CropItem {
public:
    CropItem(CropType type, std::string title, std::shared_ptr<ui::Image> image)
        : type(type), title(std::move(title)), image(std::move(image)) {}

    const CropType type;
    const std::string title;
    const std::shared_ptr<ui::Image> image;
};

}  // namespace quillmoren
