#pragma once

#include <QImage>

class QPainter;

namespace ca {

class Layer;

// Paints layer trees with QPainter, using the values shown at this moment
// (presentation values where implicit animations run).
class Renderer {
public:
    // Paints `layer` and its sublayers; the painter's transform maps the
    // coordinates of the layer's superlayer.
    static void paint(QPainter& painter, const Layer& layer);
    // Paints the sublayers of `root` (and its own look) in root's bounds into
    // a new transparent image of root's bounds size × scale pixels.
    static QImage render(const Layer& root, double scale);
    // Whether an implicit animation runs anywhere in the tree of `root`.
    static bool hasRunningAnimations(const Layer& root);
};

}  // namespace ca
