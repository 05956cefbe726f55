#pragma once

#include <memory>

namespace ui {

class Image;
class View;

// A picture of `view` as its layer tree stands now (model values): an image
// context of the view's bounds size, not opaque, at the main screen's
// scale, with the view's layer rendered into it. What lies outside the
// bounds is cut off; where nothing is painted the picture is transparent.
// Absent for a view whose bounds give no pixels.
std::shared_ptr<Image> snapshotImage(const View& view);

}  // namespace ui
