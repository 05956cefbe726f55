/*
 * Builds the recap block: a bold heading and four icon-and-text rows, whose asset names and
 * strings come from the rows table. The constructor runs setupViews before setupConstraints
 * because the constraints dereference every view the first step creates. icons() and texts()
 * return pointers to the named member fields, so both loops can fill and read those members by
 * index, in table order.
 */
#include "Quillmoren/App/OnboardContentRecapView.h"

#include "Quillmoren/App/OnboardContentParts.h"
#include "Quillmoren/Canvas/Shared/SharedFonts.h"
#include "platform/ns/Coder.h"
#include "platform/ui/AssetCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {
namespace {

// One recap line: the asset name of its icon and its text. Entry i fills imageView(i+1) and
// titleLabel(i+1).
struct Row {
    const char* image;
    const char* text;
};

constexpr std::array<Row, 4> rows{{
    {"image1", "Flexible nose, eyes, neck tuning"},
    {"image2", "Increase your height"},
    {"image3", "Adjust your body shape"},
    {"image4", "Crop, edit and share your photo"},
}};

}  // namespace

OnboardContentRecapView::OnboardContentRecapView(const cg::Rect& frame) : ui::View(frame) {
    setupViews();
    setupConstraints();
}

OnboardContentRecapView::OnboardContentRecapView(const ns::Coder& coder) : ui::View(coder) {
    ns::initCoderNotImplemented();
}

// These are pointers to the members rather than copies, so assigning through them sets imageView1
// to imageView4 themselves. The order matches rows.
std::array<std::shared_ptr<ui::ImageView>*, 4> OnboardContentRecapView::icons() {
    return {&imageView1, &imageView2, &imageView3, &imageView4};
}

std::array<std::shared_ptr<ui::Label>*, 4> OnboardContentRecapView::texts() {
    return {&titleLabel1, &titleLabel2, &titleLabel3, &titleLabel4};
}

void OnboardContentRecapView::setupViews() {
    titleLabel =
        makeOnboardLabel("Fine-tune face and body", ui::Color::black(), interBold()->withSize(titleFontSize));
    addSubview(titleLabel);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        *icons()[i] = makeOnboardImageView(rows[i].image);
        addSubview(*icons()[i]);
    }
    // Looked up once and passed to all four row labels.
    const auto rowColor = ui::AssetCatalog::color("app_grayColor");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        *texts()[i] = makeOnboardLabel(rows[i].text, rowColor, interMedium()->withSize(rowFontSize));
        addSubview(*texts()[i]);
    }
}

void OnboardContentRecapView::setupConstraints() {
    ui::LayoutConstraint::activate({
        titleLabel->topAnchor().constraint(topAnchor()),
        titleLabel->leadingAnchor().constraint(leadingAnchor(), sideInset),
        titleLabel->heightAnchor().constraint(titleHeight),
    });
    const auto iconViews = icons();
    const auto textViews = texts();
    // Rows chain upward. Row 3's icon sits on the view's bottom, and each earlier icon ends 8.5
    // above the next one's top. Four 25-point icons therefore span 4*25 + 3*8.5 = 125.5 points up
    // from the bottom. Each text takes its icon's top and bottom and runs from 12 past the icon to
    // the trailing edge.
    for (std::size_t i = 0; i < iconViews.size(); ++i) {
        const ui::ImageView& icon = **iconViews[i];
        const ui::Label& text = **textViews[i];
        // The last row sits on the bottom edge; each other one just above the next.
        const bool last = i + 1 == iconViews.size();
        ui::LayoutConstraint::activate({
            icon.leadingAnchor().constraint(leadingAnchor(), sideInset),
            icon.widthAnchor().constraint(iconSide),
            icon.heightAnchor().constraint(iconSide),
            last ? icon.bottomAnchor().constraint(bottomAnchor())
                 : icon.bottomAnchor().constraint((*iconViews[i + 1])->topAnchor(), -rowSpacing),
            text.topAnchor().constraint(icon.topAnchor()),
            text.bottomAnchor().constraint(icon.bottomAnchor()),
            text.leadingAnchor().constraint(icon.trailingAnchor(), textSpacing),
            text.trailingAnchor().constraint(trailingAnchor()),
        });
    }
}

}  // namespace quillmoren
