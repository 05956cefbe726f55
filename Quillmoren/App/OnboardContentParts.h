#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"

namespace ui {
class Font;
class ImageView;
class Label;
}  // namespace ui

namespace quillmoren {

// The pieces the onboarding's pages are made of, each placed by constraints.

// A label of `text` in `font` and `color` (a missing asset colour leaves the
// label's default).
std::shared_ptr<ui::Label> makeOnboardLabel(std::string text, std::optional<ui::Color> color,
                                            std::shared_ptr<const ui::Font> font);

// An image view of the asset image `name`, at the image's own size (empty
// when the catalogue has no such image).
std::shared_ptr<ui::ImageView> makeOnboardImageView(const std::string& name);

}  // namespace quillmoren
