#pragma once

#include "Quillmoren/Editor/BarCell.h"

namespace quillmoren {

// The group bars' cell: its icon hangs from the top of the area above the
// title and is a template tinted white. Selected, the icon's tint and the
// title turn to the accent colour "app_acColor"; deselected, both are white
// again. Without that colour in the catalogue, a selected cell shows the
// platform's defaults: the inherited tint and black text.
class SubtoolbarCell : public BarCell {
public:
    using BarCell::BarCell;
    // Not supported: stops the program.
    explicit SubtoolbarCell(const ns::Coder& coder);

    void setSelected(bool selected) override;

protected:
    void setupViews() override;
    std::shared_ptr<ui::LayoutConstraint> iconVerticalConstraint() const override;
};

}  // namespace quillmoren
