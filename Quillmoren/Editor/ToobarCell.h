#pragma once

#include "Quillmoren/Editor/BarCell.h"

namespace quillmoren {

// The main bar's cell: its icon centred in the area above the title. It has
// no selected look.
class ToobarCell : public BarCell {
public:
    using BarCell::BarCell;
    // Not supported: stops the program.
    explicit ToobarCell(const ns::Coder& coder);

protected:
    std::shared_ptr<ui::LayoutConstraint> iconVerticalConstraint() const override;
};

}  // namespace quillmoren
