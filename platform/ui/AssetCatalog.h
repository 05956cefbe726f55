#pragma once

#include <optional>
#include <string>

#include "platform/ui/Color.h"

namespace ui {

// The application's named assets in the bundle's Resources/Assets folder:
// colours from colors.json, an object of names and "#RRGGBB" or
// "#RRGGBBAA" strings. A name that is not there gives absent, silently.
class AssetCatalog {
public:
    static std::optional<Color> color(const std::string& name);
    // Forgets what was read (after tests point the bundle elsewhere).
    static void reload();
};

}  // namespace ui
