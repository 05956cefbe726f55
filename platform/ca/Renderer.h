#pragma once

#include <QImage>

#include "platform/cg/Geometry.h"

class QPainter;

namespace cg {
class BitmapContext;
}

namespace ca {

class Layer;

// Paints layer trees with QPainter, using the values shown at this moment
// (presentation values where implicit animations run).
class Renderer {
public:
    // Paints `layer` and its sublayers; the painter's transform maps the
    // coordinates of the layer's superlayer.
    static void paint(QPainter& painter, const Layer& layer);
    // Paints `root` as the root of a tree: its look and its sublayers in its
    // own coordinates (its position and transform would place it in a
    // superlayer it does not have).
    static void paintTree(QPainter& painter, const Layer& root);
    // paintTree into a new transparent image of root's bounds size × scale
    // pixels, root's bounds origin at the top left.
    static QImage render(const Layer& root, double scale);
    // paintTree into a bitmap context with the model values; see
    // Layer::render.
    static void render(cg::BitmapContext& context, const Layer& root);
    // Whether an implicit animation runs anywhere in the tree of `root`.
    static bool hasRunningAnimations(const Layer& root);
    // Whether paintTree covers `area` (in root's space) with opaque pixels
    // whatever lies under it: a layer of the tree, shown as it stands (no
    // animation), fully opaque, unclipped and only moved or scaled, fills
    // a square-cornered opaque background over all of it. A window then
    // need not clear what the tree paints over.
    static bool coversOpaquely(const Layer& root, const cg::Rect& area);
};

}  // namespace ca
