#pragma once

#include <QFont>

#include "platform/ui/Font.h"

// Implementation only: the platform's own .cpp files (and its tests) include
// this to lay out and paint text with Qt; no public header of the platform
// includes it.
namespace ui::qt {

// The face as a Qt font for layout and painting. A point of the window is one
// logical pixel, so the Qt font is sized in pixels (Qt keeps whole pixels:
// fractional sizes round to the nearest, at least 1), which keeps text the
// same size on devices of any resolution. Characters the face lacks fall
// back to the system's colour emoji font ("Noto Color Emoji").
QFont font(const Font& font);

}  // namespace ui::qt
