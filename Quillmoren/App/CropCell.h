#pragma once

#include <memory>

#include "Quillmoren/Editor/BarCell.h"

namespace ns {
class Coder;
}

namespace quillmoren {

// A format of the crop strip: the format's icon in the middle of a square
// tile across the top, its title below. Only the selected tile shows a
// border ("app_acColor"); the others' border is the tile's own colour, and
// clear until the cell's selection is first set.
class CropCell : public BarCell {
public:
    static constexpr double borderWidth = 2;
    static constexpr double cornerRadius = 10;

    explicit CropCell(const cg::Rect& frame);
    // Stops the program: the cell is built in code only.
    explicit CropCell(const ns::Coder& coder);

    void setSelected(bool selected) override;

protected:
    void setupViews() override;
    void setupConstraints() override;
    std::shared_ptr<ui::LayoutConstraint> iconVerticalConstraint() const override;
};

}  // namespace quillmoren
