/*
 * Keeps four edge thumb layers and their held flags. edgeThumbs ties each flag to its layer and
 * edge, so the other methods loop over one array. grabEdgeThumb sets a flag, heldEdge reads the
 * first flag that is set, and releaseEdgeThumbs clears them all.
 */
#include "Quillmoren/Controls/EdgeThumbs.h"

#include "Quillmoren/Controls/ControlLook.h"

namespace quillmoren {

EdgeThumbs::EdgeThumbs()
    : topThumbLayer(std::make_shared<ca::Layer>()),
      bottomThumbLayer(std::make_shared<ca::Layer>()),
      leftThumbLayer(std::make_shared<ca::Layer>()),
      rightThumbLayer(std::make_shared<ca::Layer>()) {
    setKnobImage(*topThumbLayer, "quillmoren-top-knob");
    setKnobImage(*bottomThumbLayer, "quillmoren-bottom-knob");
    setKnobImage(*leftThumbLayer, "quillmoren-left-knob");
    setKnobImage(*rightThumbLayer, "quillmoren-right-knob");
}

std::array<EdgeThumbs::EdgeThumb, 4> EdgeThumbs::edgeThumbs() {
    // The entries hold pointers into this object, so the array is valid only while the object
    // lives.
    return {{{Edge::top, topThumbLayer.get(), &draggingTop},
             {Edge::bottom, bottomThumbLayer.get(), &draggingBottom},
             {Edge::left, leftThumbLayer.get(), &draggingLeft},
             {Edge::right, rightThumbLayer.get(), &draggingRight}}};
}

void EdgeThumbs::addEdgeThumbs(ca::Layer& box) {
    for (const auto& thumb : {topThumbLayer, bottomThumbLayer, leftThumbLayer, rightThumbLayer})
        box.addSublayer(thumb);
}

void EdgeThumbs::placeEdgeThumbs(cg::Size size, double side) {
    const double w = size.width;
    const double h = size.height;
    // Example: a 100 × 60 box with side 24 puts top at (38, 0), bottom at (38, 36), left at (0,
    // 18) and right at (76, 18).
    topThumbLayer->setFrame({(w - side) / 2, 0, side, side});
    bottomThumbLayer->setFrame({(w - side) / 2, h - side, side, side});
    leftThumbLayer->setFrame({0, (h - side) / 2, side, side});
    rightThumbLayer->setFrame({w - side, (h - side) / 2, side, side});
}

std::optional<EdgeThumbs::Edge> EdgeThumbs::grabEdgeThumb(cg::Point location, const ca::Layer& space) {
    for (const auto& thumb : edgeThumbs()) {
        // The first match wins in top, bottom, left, right order, so where thumbs overlap in a
        // small box the earlier one is taken.
        if (thumb.layer->contains(thumb.layer->convertFrom(location, &space))) {
            *thumb.held = true;
            return thumb.edge;
        }
    }
    return std::nullopt;
}

std::optional<EdgeThumbs::Edge> EdgeThumbs::heldEdge() {
    // Reads the flags in the same order; when no flag is set the result is absent.
    for (const auto& thumb : edgeThumbs())
        if (*thumb.held) return thumb.edge;
    return std::nullopt;
}

void EdgeThumbs::releaseEdgeThumbs() {
    draggingTop = draggingBottom = draggingLeft = draggingRight = false;
}

}  // namespace quillmoren
