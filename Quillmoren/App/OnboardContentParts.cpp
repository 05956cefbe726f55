/*
 * Builds the small views every onboarding page is made of. Each view is returned with
 * autoresizing-mask translation turned off, so the caller places it by layout constraints alone.
 */
#include "Quillmoren/App/OnboardContentParts.h"

#include "platform/ui/AssetCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace quillmoren {

std::shared_ptr<ui::Label> makeOnboardLabel(std::string text, std::optional<ui::Color> color,
                                            std::shared_ptr<const ui::Font> font) {
    auto label = std::make_shared<ui::Label>();
    label->setText(std::move(text));
    // An empty optional skips the setter, so the label keeps its default text colour.
    if (color) label->setTextColor(color);
    label->setFont(std::move(font));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

std::shared_ptr<ui::ImageView> makeOnboardImageView(const std::string& name) {
    auto imageView = std::make_shared<ui::ImageView>();
    imageView->setImage(ui::AssetCatalog::image(name));
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    return imageView;
}

}  // namespace quillmoren
