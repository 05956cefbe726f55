#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"

namespace ui {

class Image;

// The application's named assets in the bundle's Resources/Assets folder:
// images from <name>.svg, colours from colors.json (an object of names and
// "#RRGGBB" or "#RRGGBBAA" strings). A name that is not there gives absent,
// silently.
//
// An SVG declares how its image draws with an attribute of its root element:
// data-rendering-mode="template" (only its alpha, filled with the tint of
// where it is shown) or "original" (as drawn). Without it, or with any other
// value, the image is automatic: as drawn in an image view, as a template in
// a system-type button.
class AssetCatalog {
public:
    // The picture drawn at the main screen's scale: its size in points is
    // the SVG's own size. The same object for the same name and scale.
    static std::shared_ptr<Image> image(const std::string& name);
    static std::optional<Color> color(const std::string& name);
    // Forgets what was read (after tests point the bundle elsewhere).
    static void reload();
};

}  // namespace ui
