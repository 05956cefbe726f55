/*
 * Screen keeps one instance for the process. Its scale is the fixed value when one above 0 is set,
 * otherwise the primary Qt screen's device pixel ratio, and 1 when neither exists.
 */
#include "platform/ui/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

double Screen::scale() const {
    if (scale_ > 0) return scale_;
    if (qGuiApp) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->devicePixelRatio();
    }
    return 1.0;
}

}  // namespace ui
