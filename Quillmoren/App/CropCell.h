#pragma once

#include <memory>

#include "platform/ui/CollectionViewCell.h"

namespace ns {
class Coder;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace quillmoren {

// A format of the crop strip: the format's icon on a square tile, its title
// below. Only the selected tile shows a border ("app_acColor"); the others'
// border is the tile's own colour, and clear until the first selection change.
class CropCell : public ui::CollectionViewCell {
public:
    static constexpr double borderWidth = 2;
    static constexpr double cornerRadius = 10;
    static constexpr double titleFontSize = 12;

    explicit CropCell(const cg::Rect& frame);
    // Stops the program: the cell is built in code only.
    explicit CropCell(const ns::Coder& coder);

    // Made by setup().
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> borderView;

    void setup() override;
    void setSelected(bool selected) override;
    // Clears the icon and the title.
    void prepareForReuse() override;
};

}  // namespace quillmoren
