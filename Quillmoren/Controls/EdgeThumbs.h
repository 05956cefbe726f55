#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/ca/Layer.h"
#include "platform/cg/Geometry.h"

namespace quillmoren {

// Four thumbs of an outline box, each inside it against the middle of one
// edge and showing that edge's knob image, and which of them the finger
// holds: a part of the outline controls that are sized edge by edge.
class EdgeThumbs {
public:
    enum class Edge { top, bottom, left, right };

    EdgeThumbs();

    std::shared_ptr<ca::Layer> topThumbLayer;
    std::shared_ptr<ca::Layer> bottomThumbLayer;
    std::shared_ptr<ca::Layer> leftThumbLayer;
    std::shared_ptr<ca::Layer> rightThumbLayer;
    bool draggingTop = false;
    bool draggingBottom = false;
    bool draggingLeft = false;
    bool draggingRight = false;

    // One thumb: its edge, its layer and the flag saying the finger holds it.
    struct EdgeThumb {
        Edge edge;
        ca::Layer* layer;
        bool* held;
    };
    // The thumbs in the order a touch tries them: top, bottom, left, right.
    std::array<EdgeThumb, 4> edgeThumbs();

    // Adds the thumbs to the box's layer, in that order.
    void addEdgeThumbs(ca::Layer& box);
    // Places them, each `side` square, inside a box of `size`.
    void placeEdgeThumbs(cg::Size size, double side);
    // Marks the first thumb whose bounds hold `location`, a point of `space`,
    // as held and returns its edge.
    std::optional<Edge> grabEdgeThumb(cg::Point location, const ca::Layer& space);
    std::optional<Edge> heldEdge();
    void releaseEdgeThumbs();
};

}  // namespace quillmoren
