/*
 * Works out a bar's background colour: a colour that has been set wins; otherwise the opaque flag
 * picks the opaque or the default colour.
 */
#include "platform/ui/Controllers/NavigationBarAppearance.h"

namespace ui {

void NavigationBarAppearance::configureWithOpaqueBackground() {
    opaque_ = true;
    backgroundColor_.reset();
}

void NavigationBarAppearance::configureWithDefaultBackground() {
    opaque_ = false;
    backgroundColor_.reset();
}

Color NavigationBarAppearance::resolvedBackgroundColor() const {
    if (backgroundColor_) return *backgroundColor_;
    return opaque_ ? opaqueBackgroundColor() : defaultBackgroundColor();
}

}  // namespace ui
