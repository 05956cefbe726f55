#pragma once

#include <QImage>
#include <string>

namespace ca {
class Layer;
}
namespace ui {
class View;
}

namespace qmtest {

// The painting of a view's (or a layer's) tree over its bounds at `scale`
// pixels per point (the main screen's scale when 0).
QImage snapshot(const ui::View& view, double scale = 0);
QImage snapshot(const ca::Layer& layer, double scale = 0);

// Writes `image` as PNG to snapshots/<name>.png in the build folder (the one
// that holds the bundle), wherever the test runs from, through a temporary
// file, so a reader never sees half a picture. Returns the path written, or
// empty on failure.
std::string writeSnapshot(const QImage& image, const std::string& name);

}  // namespace qmtest
